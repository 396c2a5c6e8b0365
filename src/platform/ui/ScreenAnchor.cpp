/*
 * Places an object relative to an edge, corner or the middle of its camera's view, recomputing the
 * position from scratch on each call so that nothing accumulates.
 */
#include "platform/ui/ScreenAnchor.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/ScreenCover.h"

namespace ui {

void ScreenAnchor::Place() {
    auto* object = gameObject();
    const auto view = ScreenCover::ViewSize(object->layer());
    // Without a camera for the layer the view is zero, and the object stays where it is.
    if (view.x <= 0) return;
    engine::Vec2 edge{side.x * view.x / 2, side.y * view.y / 2};
    if (safeArea) {
        auto& e = engine::Engine::Get();
        const auto insets = e.safeAreaInsets();
        // Insets are in pixels: with a view 720 high on 1440 pixels, an inset of 60 moves the edge
        // 30 units inwards.
        const float units = e.screenHeight() > 0 ? view.y / static_cast<float>(e.screenHeight()) : 0;
        if (side.x < 0) edge.x += insets.left * units;
        if (side.x > 0) edge.x -= insets.right * units;
        if (side.y < 0) edge.y += insets.bottom * units;
        if (side.y > 0) edge.y -= insets.top * units;
    }
    const engine::Vec3 at{edge.x + offset.x, edge.y + offset.y, object->localPosition().z};
    if (object->localPosition() != at) object->localPosition(at);
}

}  // namespace ui
