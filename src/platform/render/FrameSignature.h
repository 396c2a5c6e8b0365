#pragma once
#include <cstdint>

namespace engine {
class Engine;
}

namespace render {

// A hash of everything a frame would show: every active object's placement and the visible
// state of its widgets, lines, particles and cameras. Two frames with the same signature look
// the same, so a window can keep the picture it already presented.
class FrameSignature {
public:
    static uint64_t Of(const engine::Engine& engine);
};

}  // namespace render
