#pragma once

namespace ui {

enum class Curve { Linear, EaseIn, EaseOut, EaseInOut };

// Maps 0..1 progress through the curve.
float Evaluate(Curve curve, float t);

}  // namespace ui
