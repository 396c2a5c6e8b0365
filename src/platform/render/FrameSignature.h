#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {
class Engine;
class GameObject;
}

namespace render {

// A hash of everything a frame would show: every active object's placement and the visible
// state of its widgets, lines, particles and cameras. Two frames with the same signature look
// the same, so a window can keep the picture it already presented.
//
// Kept from one frame to the next, it remembers the subtrees that hold only lines (and
// components that show nothing): while such a subtree's change count holds, its count stands
// for everything below it and it is not walked.
class FrameSignature {
public:
    static uint64_t Of(const engine::Engine& engine);  // from scratch
    uint64_t Next(const engine::Engine& engine);

private:
    struct Subtree {
        std::weak_ptr<const engine::GameObject> owner;
        uint64_t changes = 0;
        uint64_t seen = 0;
        bool plain = false;  // nothing below changes what it shows without moving the count
    };
    class Hasher;
    bool Visit(const engine::GameObject& o, Hasher& h);

    std::unordered_map<const engine::GameObject*, Subtree> subtrees_;
    uint64_t call_ = 0;
};

}  // namespace render
