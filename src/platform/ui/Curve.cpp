/*
 * Eases progress: t is clamped to 0..1 first, so each curve starts at 0 and ends at 1. At 0.25
 * EaseIn gives 0.0625 and EaseOut 0.4375.
 */
#include "platform/ui/Curve.h"

#include <algorithm>

namespace ui {

float Evaluate(Curve curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (curve) {
        case Curve::Linear: return t;
        case Curve::EaseIn: return t * t;
        case Curve::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
        case Curve::EaseInOut: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

}  // namespace ui
