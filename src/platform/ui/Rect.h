#pragma once
#include <algorithm>

#include "platform/engine/Math.h"

namespace ui {

// A box in UI units, y up, in the coordinates of whatever holds it.
struct Rect {
    float left = 0, bottom = 0, right = 0, top = 0;

    float width() const { return right - left; }
    float height() const { return top - bottom; }
    engine::Vec2 centre() const { return {(left + right) / 2, (bottom + top) / 2}; }
    bool empty() const { return width() <= 0 || height() <= 0; }
    Rect Inset(float by) const { return {left + by, bottom + by, right - by, top - by}; }
    // The strip of `size` along one edge, and what is left beside it.
    Rect Top(float size) const { return {left, std::max(bottom, top - size), right, top}; }
    Rect Bottom(float size) const { return {left, bottom, right, std::min(top, bottom + size)}; }
    Rect Left(float size) const { return {left, bottom, std::min(right, left + size), top}; }
    Rect Right(float size) const { return {std::max(left, right - size), bottom, right, top}; }
    Rect BelowTop(float size) const { return {left, bottom, right, top - size}; }
    Rect AboveBottom(float size) const { return {left, bottom + size, right, top}; }
    Rect RightOfLeft(float size) const { return {left + size, bottom, right, top}; }
    Rect LeftOfRight(float size) const { return {left, bottom, right - size, top}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ui
