#pragma once
#include <deque>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/InputEvent.h"
#include "platform/engine/Math.h"

namespace engine {

class GameObject;

// This frame's pointer and key edges, made from the backend's raw events.
class Input {
public:
    struct Pointer {
        int id = 0;
        Vec2 position;
        bool pressed = false;  // held this frame
        bool down = false;     // went down this frame
        bool up = false;       // went up this frame
        // Taken by the UI (pressed while a modal object was open, or on a surface that swallows
        // touches): the game sees this touch nowhere until it is released.
        bool claimed = false;
        // Every position this frame's events gave, in order, ending at `position`; on the frame
        // it went down, from where it went down.
        std::vector<Vec2> path;
    };

    // The current engine's input, as the game sees it: while a modal object is open, no pointer
    // is pressed and no key goes down for the game (the modal UI reads the raw input below).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static Vec3 mousePosition();  // primary pointer, pixels, origin top left
    // The primary pointer's positions this frame, in order (`Pointer::path`); none when it did
    // not move or while a modal object is open.
    static std::vector<Vec3> mousePath();
    static bool GetKeyDown(Key key);

    // Takes the frame's events. A pointer's press and its release may fall in one frame (both
    // edges are seen); what follows a release, and a key's second press, waits for the next
    // frame, so no edge is lost.
    void BeginFrame(const std::vector<InputEvent>& events);
    const std::vector<Pointer>& pointers() const { return pointers_; }
    const Pointer* pointer(int id) const;
    bool keyDown(Key key) const;
    bool hasPending() const { return !pending_.empty(); }
    void Claim(int id);

    // A modal object (a dialog, a full-screen advert) takes every touch and key while it is
    // active; the latest one opened is on top. It closes by being hidden or destroyed.
    void OpenModal(GameObject* root);
    GameObject* modal() const;  // the top-most open modal object, or null

private:
    std::vector<Pointer> pointers_;
    std::vector<Key> keysDown_;
    std::deque<InputEvent> pending_;
    mutable std::vector<Handle<GameObject>> modals_;
};

}  // namespace engine
