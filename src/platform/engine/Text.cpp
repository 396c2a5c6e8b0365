#include "platform/engine/Text.h"

namespace engine {

Text Text::Tr(const char* msgid) { return {msgid, engine::Tr(msgid)}; }

Text Text::TrN(const char* singular, const char* plural, unsigned long n) {
    return {n == 1 ? singular : plural, engine::TrN(singular, plural, n)};
}

}  // namespace engine
