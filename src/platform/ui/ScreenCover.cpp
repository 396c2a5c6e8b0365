/*
 * Derives the visible area from a layer's camera and the screen's aspect ratio, and gives that
 * size to the object's sprite and collider.
 */
#include "platform/ui/ScreenCover.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Sprite.h"

namespace ui {

engine::Vec2 ScreenCover::ViewSize(int layer) {
    const auto* camera = engine::Camera::ForLayer(layer);
    auto& e = engine::Engine::Get();
    if (!camera || e.screenHeight() <= 0) return {0, 0};
    // The orthographic size is half the visible height: 360 on a 1920 x 1080 screen gives 1280 x
    // 720.
    const float height = camera->orthographicSize() * 2;
    return {height * static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight()), height};
}

void ScreenCover::Fit() {
    const auto view = ViewSize(gameObject()->layer());
    // An unchanged view is skipped, so a sprite or collider added later waits for the next change.
    if (view.x <= 0 || view == size_) return;
    size_ = view;
    if (auto* sprite = gameObject()->GetComponent<Sprite>()) {
        sprite->width(view.x);
        sprite->height(view.y);
    }
    if (auto* collider = gameObject()->GetComponent<BoxCollider>()) collider->size(view);
}

}  // namespace ui
