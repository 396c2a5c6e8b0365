#pragma once
#include <memory>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Math.h"

namespace engine {

class Audio {
public:
    // Plays the clip once; recorded as a "sound" event. A null clip plays nothing.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position);
};

}  // namespace engine
