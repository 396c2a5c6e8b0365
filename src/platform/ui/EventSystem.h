#pragma once
#include <optional>

namespace engine {
class Engine;
class GameObject;
}

namespace ui {

class BoxCollider;

// Turns pointer presses into taps: press and release on the same topmost enabled collider
// taps that object (its toggle flips, then its tap listeners run). A press on a slider drags it.
class EventSystem {
public:
    static void Process(engine::Engine& engine);
    // The topmost enabled collider under a screen point, or null.
    static BoxCollider* HitTest(engine::Engine& engine, float x, float y);
    // Taps an object as a completed press would.
    static void Tap(engine::GameObject* object);
    // Drops what it holds for an engine that is going away.
    static void Forget(const engine::Engine& engine);
    // Hands Process and Forget to the engine's frame; idempotent.
    static void Install();
};

}  // namespace ui
