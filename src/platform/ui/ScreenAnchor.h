#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

// Keeps its object at a fixed offset from a point on the edge of what its layer's camera shows,
// as the screen changes size or turns. For objects whose parent sits at the camera's centre.
class ScreenAnchor : public engine::Component {
public:
    // The point: -1 the left or bottom edge, 0 the middle, 1 the right or top edge.
    engine::Vec2 side{0, 0};
    engine::Vec2 offset{0, 0};  // UI units from that point
    // Measured from the edges of the platform's safe area (clear of a notch or a browser's
    // bar) rather than the screen's.
    bool safeArea = false;

    void Place();

protected:
    void Start() override { Place(); }
    void Update() override { Place(); }
};

}  // namespace ui
