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

Camera* Camera::ForLayer(int layer) {
    Camera* best = nullptr;
    Engine::Get().ForEachObject([&](GameObject* o) {
        if (!o->activeInHierarchy()) return;
        for (auto* cam : o->GetComponentsInChildren<Camera>()) {
            if (cam->gameObject() != o || !cam->enabled() || cam->targetTexture() || !cam->RendersLayer(layer))
                continue;
            if (!best || cam->depth() > best->depth()) best = cam;
        }
    });
    return best;
}

}  // namespace engine
