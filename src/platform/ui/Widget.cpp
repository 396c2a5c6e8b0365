/*
 * Works out what a widget's own fields do not tell: its alpha after its ancestors' fading, and
 * where a local box lands on the screen.
 */
#include "platform/ui/Widget.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace ui {

// Ancestors without a widget are passed over: alpha 0.5 under a panel at 0.5 gives 0.25.
float Widget::FinalAlpha() const {
    float a = alpha_;
    for (auto* o = gameObject() ? gameObject()->parent() : nullptr; o; o = o->parent())
        if (auto* w = o->GetComponent<Widget>()) a *= w->alpha();
    return a;
}

std::optional<ScreenRect> Widget::BoundsOf(const engine::Component& on, engine::Vec2 center,
                                           engine::Vec2 size) {
    auto* o = on.gameObject();
    if (!o) return std::nullopt;
    auto* cam = engine::Camera::ForLayer(o->layer());
    if (!cam) return std::nullopt;
    const auto m = o->LocalToWorld();
    const auto a = cam->WorldToScreenPoint(m.Apply({center.x - size.x / 2, center.y - size.y / 2, 0}));
    const auto b = cam->WorldToScreenPoint(m.Apply({center.x + size.x / 2, center.y + size.y / 2, 0}));
    // The projected corners can come in either order, so min and abs keep the size from going
    // negative: y values 300 and 200 give top 200, height 100.
    return ScreenRect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

std::optional<ScreenRect> Widget::ScreenBounds() const { return BoundsOf(*this, {0, 0}, {width_, height_}); }

}  // namespace ui
