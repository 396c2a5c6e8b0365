#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

// Keeps its object's sprite and collider as large as what its layer's camera shows, as the
// screen changes size or turns: for shades and pages that must leave no edge uncovered.
class ScreenCover : public engine::Component {
public:
    void Fit();
    // The size it last fitted, in UI units.
    engine::Vec2 size() const { return size_; }

    // What the camera that renders `layer` shows, in UI units; zero without one.
    static engine::Vec2 ViewSize(int layer);

protected:
    void Start() override { Fit(); }
    void Update() override { Fit(); }

private:
    engine::Vec2 size_{0, 0};
};

}  // namespace ui
