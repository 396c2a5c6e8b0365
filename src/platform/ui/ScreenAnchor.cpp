#include "platform/ui/ScreenAnchor.h"

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ui {

void ScreenAnchor::Place() {
    auto* object = gameObject();
    const auto* camera = engine::Camera::ForLayer(object->layer());
    auto& e = engine::Engine::Get();
    if (!camera || e.screenHeight() <= 0) return;
    const float halfHeight = camera->orthographicSize();
    const float halfWidth = halfHeight * static_cast<float>(e.screenWidth()) / static_cast<float>(e.screenHeight());
    const engine::Vec3 at{side.x * halfWidth + offset.x, side.y * halfHeight + offset.y, object->localPosition().z};
    if (object->localPosition() != at) object->localPosition(at);
}

}  // namespace ui
