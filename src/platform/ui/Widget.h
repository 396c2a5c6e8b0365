#pragma once
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

// A rectangle in screen pixels, origin top left.
struct ScreenRect {
    float left = 0, top = 0, width = 0, height = 0;
    bool Contains(float x, float y) const {
        return x >= left && x <= left + width && y >= top && y <= top + height;
    }
};

// Base of everything drawn by the UI toolkit: a box of width x height local units centred on
// its object, a tint, an alpha and a depth (higher draws later, on top).
class Widget : public engine::Component {
public:
    float width() const { return width_; }
    void width(float v) { width_ = v; }
    float height() const { return height_; }
    void height(float v) { height_ = v; }
    engine::Color color() const { return color_; }
    void color(engine::Color v) { color_ = v; }
    float alpha() const { return alpha_; }
    void alpha(float v) { alpha_ = v; }
    int depth() const { return depth_; }
    void depth(int v) { depth_ = v; }

    // Alpha with every enclosing widget's alpha multiplied in.
    float FinalAlpha() const;
    // Bounds on screen through the camera that renders this object's layer; none without one.
    std::optional<ScreenRect> ScreenBounds() const;
    // Bounds of a local box (centre, size) of `object` on screen.
    static std::optional<ScreenRect> BoundsOf(const engine::Component& on, engine::Vec2 center,
                                              engine::Vec2 size);

private:
    float width_ = 100, height_ = 100;
    engine::Color color_{1, 1, 1, 1};
    float alpha_ = 1;
    int depth_ = 0;
};

}  // namespace ui
