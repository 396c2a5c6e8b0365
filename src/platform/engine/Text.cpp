/*
 * Pairs a msgid with its translation, keeping the English source.
 */
#include "platform/engine/Text.h"

namespace engine {

Text Text::Tr(const char* msgid) { return {msgid, engine::Tr(msgid)}; }

}  // namespace engine
