/*
 * Converts between screen pixels and world units for an orthographic camera, and picks the camera
 * that shows a layer. Both conversions use the same pixels-per-unit scale and undo each other in x
 * and y. ForLayer drops cameras that Shown rejects and uses TreePlace only to settle equal depths.
 */
#include "platform/engine/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {

float Camera::PixelsPerUnit() const {
    const auto& e = Engine::Get();
    return static_cast<float>(e.screenHeight()) / (2.0f * orthographicSize_);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const auto& e = Engine::Get();
    const float ppu = PixelsPerUnit();
    const Vec3 c = gameObject()->position();
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    // Screen y grows downwards and world y upwards, hence the flipped difference. With a screen
    // 800 pixels high and size 1, a unit is 400 pixels, so screen y 200 gives c.y + 0.5.
    return {c.x + (screen.x - w / 2.0f) / ppu, c.y + (h / 2.0f - screen.y) / ppu, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const auto& e = Engine::Get();
    const float ppu = PixelsPerUnit();
    const Vec3 c = gameObject()->position();
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    return {w / 2.0f + (world.x - c.x) * ppu, h / 2.0f - (world.y - c.y) * ppu, world.z};
}

namespace {
// Whether the object hangs below one of the engine's roots with every object on the way active.
bool Shown(const GameObject& o, const Engine& e) {
    const GameObject* at = &o;
    // A root's own active flag is not tested; running out of parents before meeting a root leaves
    // null, hence false.
    for (; at && at != e.sceneRoot() && at != e.persistentRoot(); at = at->parent())
        if (!at->activeSelf() || at->IsDestroyed()) return false;
    return at != nullptr;
}

// The camera's place in a depth-first walk of the tree (the scene root's objects before the
// persistent ones, an object's components before its children), as a key that sorts so.
std::vector<size_t> TreePlace(const Camera& cam, const Engine& e) {
    std::vector<size_t> key;
    const auto& comps = cam.gameObject()->components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &cam) key.push_back(i);
    // The 0 sorts an object's own components before its children, which count from 1: the second
    // component of the scene root's first child gets {0, 1, 0, 1}.
    key.push_back(0);
    const GameObject* o = cam.gameObject();
    for (; o->parent(); o = o->parent()) {
        const auto& kids = o->parent()->children();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == o) key.push_back(i + 1);
    }
    key.push_back(o == e.sceneRoot() ? 0 : 1);
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

Camera* Camera::ForLayer(int layer) {
    const auto& e = Engine::Get();
    Camera* best = nullptr;
    for (const auto& weak : e.cameras()) {
        const auto cam = weak.lock();
        if (!cam || cam->IsDestroyed() || !cam->enabled() || cam->targetTexture() || !cam->RendersLayer(layer))
            continue;
        if (!cam->gameObject() || !Shown(*cam->gameObject(), e)) continue;
        if (!best || cam->depth() > best->depth() ||
            (cam->depth() == best->depth() && TreePlace(*cam, e) < TreePlace(*best, e)))
            best = cam.get();
    }
    return best;
}

}  // namespace engine
