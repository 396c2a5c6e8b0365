/*
 * Moves out from the centre by half the view times side, then adds the offset: in a 1280 x 720
 * view, side {1, -1} with offset {-50, 40} gives {590, -320}.
 */
#include "platform/ui/ScreenAnchor.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/ScreenCover.h"

namespace ui {

void ScreenAnchor::Place() {
    auto* object = gameObject();
    const auto view = ScreenCover::ViewSize(object->layer());
    if (view.x <= 0) return;
    const engine::Vec3 at{side.x * view.x / 2 + offset.x, side.y * view.y / 2 + offset.y, object->localPosition().z};
    if (object->localPosition() != at) object->localPosition(at);
}

}  // namespace ui
