#pragma once
#include <deque>
#include <vector>

#include "platform/engine/InputEvent.h"
#include "platform/engine/Math.h"

namespace engine {

// This frame's pointer and key edges, made from the backend's raw events.
class Input {
public:
    struct Pointer {
        int id = 0;
        Vec2 position;
        bool pressed = false;  // held this frame
        bool down = false;     // went down this frame
        bool up = false;       // went up this frame
    };

    // The current engine's input.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static Vec3 mousePosition();  // primary pointer, pixels, origin top left
    static bool GetKeyDown(Key key);

    // Takes the frame's events. A down and an up of the same pointer (or two presses of a key)
    // never fall in one frame: the later one waits for the next frame, so no edge is lost.
    void BeginFrame(const std::vector<InputEvent>& events);
    const std::vector<Pointer>& pointers() const { return pointers_; }
    const Pointer* pointer(int id) const;
    bool keyDown(Key key) const;
    bool hasPending() const { return !pending_.empty(); }

private:
    std::vector<Pointer> pointers_;
    std::vector<Key> keysDown_;
    std::deque<InputEvent> pending_;
};

}  // namespace engine
