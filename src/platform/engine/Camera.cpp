/*
 * Converts between screen pixels and world units and picks the camera for a layer. Both
 * conversions share one scale, taken from the screen height alone, and flip y because pixels count
 * downwards while world y grows upwards.
 */
#include "platform/engine/Camera.h"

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
    // On an 800 x 600 screen with size 1 the scale is 300, so pixel (700, 0) lies at (1, 1) from
    // the camera's centre. The z passes through unchanged.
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
// Depth first in tree order, skipping inactive branches: the first camera found wins a tie.
void FindCamera(const GameObject& o, int layer, Camera*& best) {
    // Testing the object's own flag is enough, as the walk never goes below an inactive parent.
    if (!o.activeSelf() || o.IsDestroyed()) return;
    for (const auto& c : o.components()) {
        auto* cam = dynamic_cast<Camera*>(c.get());
        if (!cam || cam->IsDestroyed() || !cam->enabled() || cam->targetTexture() || !cam->RendersLayer(layer))
            continue;
        if (!best || cam->depth() > best->depth()) best = cam;
    }
    for (const auto& child : o.children()) FindCamera(*child, layer, best);
}
}  // namespace

Camera* Camera::ForLayer(int layer) {
    const auto& e = Engine::Get();
    Camera* best = nullptr;
    // The scene is searched first, so at equal depth its camera wins over a persistent one.
    for (const auto* root : {e.sceneRoot(), e.persistentRoot()})
        for (const auto& child : root->children()) FindCamera(*child, layer, best);
    return best;
}

}  // namespace engine
