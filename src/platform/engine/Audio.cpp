/*
 * Records each sound as an event before the backend plays it; the position has no effect.
 */
#include "platform/engine/Audio.h"

#include "platform/engine/Engine.h"

namespace engine {

void Audio::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 /*position*/) {
    if (!clip) return;
    auto& e = Engine::Get();
    e.Record("sound", {{"clip", clip->name}});
    e.backend().PlayOneShot(*clip);
}

}  // namespace engine
