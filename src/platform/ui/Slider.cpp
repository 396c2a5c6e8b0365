/*
 * Turns a screen x into a fraction of the track's width on screen. Clamping precedes the equality
 * check, so dragging on past an end notifies listeners once.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

namespace ui {

void Slider::value(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == value_) return;
    value_ = v;
    onChange(value_);
}

void Slider::SetFromScreen(float screenX) {
    auto r = ScreenBounds();
    if (!r || r->width <= 0) return;
    value((screenX - r->left) / r->width);
}

}  // namespace ui
