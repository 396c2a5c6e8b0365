/*
 * Paints antialiased shapes into a byte buffer of straight-alpha RGBA. Each shape method gives
 * Paint a bounding box, a coverage function built on a signed distance and a colour per row;
 * filled circles and rounded rectangles also name the columns known to be full. Paint clips the
 * box to the canvas and walks its rows, sending pixels through Blend or writing opaque spans
 * straight into rgba_. Shapes composite over whatever the buffer already holds, so the order of
 * calls decides what lies on top.
 */
#include "platform/render/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ClampToInt.h"

namespace render {
namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Coverage from a signed distance (negative inside), one pixel of soft edge.
float Cover(float d) { return Clamp01(0.5f - d); }

// The radius is capped at half the shorter side, then abs folds the point into one quadrant round
// the centre. For a 10x10 box at the origin with r 2, the point (5, 0.5) gives qx -3 and qy 1.5,
// so the result is 1.5 + 0 - 2 = -0.5: half a pixel inside, which Cover turns into 1.
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float r) {
    r = std::min({r, w / 2, h / 2});
    const float cx = x + w / 2, cy = y + h / 2;
    const float qx = std::abs(px - cx) - (w / 2 - r);
    const float qy = std::abs(py - cy) - (h / 2 - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentDistance(float px, float py, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // Clamping t to the segment measures past an end from the end point itself, which makes the
    // ends round. Two equal end points give len2 0; t is then 0 and a dot is drawn instead of
    // dividing by zero.
    const float t = len2 > 0 ? Clamp01(((px - x0) * dx + (py - y0) * dy) / len2) : 0.0f;
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Columns whose pixel centres lie in [lo, hi], kept a hair inside so that pixels on the
// boundary go through the exact coverage.
Canvas::Span Columns(float lo, float hi) {
    // Columns(0.5, 9.5) gives 1..8: pixels 0 and 9 have their centres right on the limits and are
    // left to the coverage function. When lo and hi meet or cross, first ends up above last, which
    // Paint takes as an empty span.
    constexpr float kMargin = 0.01f;
    return {engine::CeilToInt(lo - 0.5f + kMargin), engine::FloorToInt(hi - 0.5f - kMargin)};
}

// The fully covered columns of a rounded rectangle's row (only rows beside the straight sides;
// corner rows are left to the exact coverage).
Canvas::Span RoundRectInside(float py, float x, float y, float w, float h, float r) {
    r = std::min({r, w / 2, h / 2});
    const float cy = y + h / 2;
    // The 0.5 keeps rows within half a pixel of the top or bottom edge out even when r is 0. With
    // h 10 and r 3 the limit is 2 from the centre, so rows 3 to 6 qualify.
    if (std::abs(py - cy) > h / 2 - std::max(r, 0.5f)) return {};
    return Columns(x + 0.5f, x + w - 0.5f);
}

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Sizes below 1 become 1, so the buffer holds at least one pixel, and it starts as transparent
// black. rgba_ is sized from width_ and height_, which must therefore stay declared before it.
Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      rgba_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

void Canvas::Clear(engine::Color c) {
    for (size_t i = 0; i < rgba_.size(); i += 4) {
        // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128. Clear replaces the
        // pixels, alpha included, and blends nothing.
        rgba_[i] = static_cast<uint8_t>(Clamp01(c.r) * 255 + 0.5f);
        rgba_[i + 1] = static_cast<uint8_t>(Clamp01(c.g) * 255 + 0.5f);
        rgba_[i + 2] = static_cast<uint8_t>(Clamp01(c.b) * 255 + 0.5f);
        rgba_[i + 3] = static_cast<uint8_t>(Clamp01(c.a) * 255 + 0.5f);
    }
}

// x and y must lie on the canvas, as nothing here checks them; Paint's clipped loops keep to that.
void Canvas::Blend(int x, int y, engine::Color c, float coverage) {
    const float sa = Clamp01(c.a) * coverage;
    if (sa <= 0) return;
    uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    if (sa >= 1) {  // opaque and fully covered: most pixels of a filled shape
        p[0] = static_cast<uint8_t>(Clamp01(c.r) * 255 + 0.5f);
        p[1] = static_cast<uint8_t>(Clamp01(c.g) * 255 + 0.5f);
        p[2] = static_cast<uint8_t>(Clamp01(c.b) * 255 + 0.5f);
        p[3] = 255;
        return;
    }
    const float da = p[3] / 255.0f;
    // The "over" rule for straight alpha: colours are weighted by their alphas, then divided by
    // the resulting alpha. White at alpha 0.5 over opaque black gives oa 1 and 0.5 per channel,
    // stored as 128. Over a fully transparent pixel the division returns the source colour
    // unchanged, so no dark fringe appears.
    const float oa = sa + da * (1 - sa);
    auto channel = [&](int i, float s) {
        const float d = p[i] / 255.0f;
        const float o = oa > 0 ? (Clamp01(s) * sa + d * da * (1 - sa)) / oa : 0.0f;
        p[i] = static_cast<uint8_t>(o * 255 + 0.5f);
    };
    channel(0, c.r);
    channel(1, c.g);
    channel(2, c.b);
    p[3] = static_cast<uint8_t>(oa * 255 + 0.5f);
}

template <class CoverFn, class Shade, class Inside>
void Canvas::Paint(float x0, float y0, float x1, float y1, CoverFn coverage, Shade colorAt, Inside inside) {
    // The box grows by a pixel for the soft edge before it is clipped. A shape wholly off the
    // canvas leaves a first index above the last, and the loops do not run.
    const int ix0 = std::max(0, engine::FloorToInt(x0 - 1));
    const int iy0 = std::max(0, engine::FloorToInt(y0 - 1));
    const int ix1 = std::min(width_ - 1, engine::CeilToInt(x1 + 1));
    const int iy1 = std::min(height_ - 1, engine::CeilToInt(y1 + 1));
    for (int y = iy0; y <= iy1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        // Asked once per row, so a shade can vary only from top to bottom.
        const engine::Color c = colorAt(py);
        Span whole = inside(py);
        whole.first = std::max(whole.first, ix0);
        whole.last = std::min(whole.last, ix1);
        // An empty span is moved past the right end so that the first loop takes the whole row and
        // the last takes nothing. Left crossed, a span such as {8, 5} would send columns 6 and 7
        // through both loops and blend them twice.
        if (whole.first > whole.last) whole = {ix1 + 1, ix1};
        for (int x = ix0; x < whole.first; ++x) {
            const float k = coverage(static_cast<float>(x) + 0.5f, py);
            if (k > 0) Blend(x, y, c, k);
        }
        if (whole.first <= whole.last) {
            if (c.a >= 1) {  // opaque: the same four bytes across the span
                const uint8_t px[4] = {static_cast<uint8_t>(Clamp01(c.r) * 255 + 0.5f),
                                       static_cast<uint8_t>(Clamp01(c.g) * 255 + 0.5f),
                                       static_cast<uint8_t>(Clamp01(c.b) * 255 + 0.5f), 255};
                uint8_t* p = &rgba_[(static_cast<size_t>(y) * static_cast<size_t>(width_) +
                                     static_cast<size_t>(whole.first)) * 4];
                for (int x = whole.first; x <= whole.last; ++x, p += 4) std::copy_n(px, 4, p);
            } else {
                // A translucent colour still depends on what is under it, so each pixel is
                // blended, at full coverage.
                for (int x = whole.first; x <= whole.last; ++x) Blend(x, y, c, 1);
            }
        }
        for (int x = std::max(ix0, whole.last + 1); x <= ix1; ++x) {
            const float k = coverage(static_cast<float>(x) + 0.5f, py);
            if (k > 0) Blend(x, y, c, k);
        }
    }
}

void Canvas::FillRoundRect(float x, float y, float w, float h, float radius, engine::Color c) {
    Paint(x, y, x + w, y + h,
          [&](float px, float py) { return Cover(RoundRectDistance(px, py, x, y, w, h, radius)); },
          [&](float) { return c; }, [&](float py) { return RoundRectInside(py, x, y, w, h, radius); });
}

void Canvas::GradientRoundRect(float x, float y, float w, float h, float radius, engine::Color top,
                               engine::Color bottom) {
    // The blend is taken at the row's centre: with h 10 the first row is at 0.05, not 0. Clamping
    // serves the margin rows above and below the box, and a height of 0 uses `top` alone.
    Paint(x, y, x + w, y + h,
          [&](float px, float py) { return Cover(RoundRectDistance(px, py, x, y, w, h, radius)); },
          [&](float py) { return Mix(top, bottom, h > 0 ? Clamp01((py - y) / h) : 0.0f); },
          [&](float py) { return RoundRectInside(py, x, y, w, h, radius); });
}

void Canvas::FillCircle(float cx, float cy, float r, engine::Color c) {
    Paint(cx - r, cy - r, cx + r, cy + r,
          [&](float px, float py) { return Cover(std::hypot(px - cx, py - cy) - r); },
          [&](float) { return c; },
          [&](float py) {
              // Inside a circle half a pixel smaller, the distance is at most -0.5 and coverage is
              // 1. Rows beyond it return early, which also keeps the square root's argument from
              // going negative.
              const float dy = std::abs(py - cy), in = r - 0.5f;
              if (in <= 0 || dy > in) return Span{};
              const float half = std::sqrt(in * in - dy * dy);
              return Columns(cx - half, cx + half);
          });
}

void Canvas::StrokeCircle(float cx, float cy, float r, float thickness, engine::Color c) {
    // The ring is the band within half the thickness of radius r. With r 10 and thickness 4, a
    // point 12 from the centre has distance 0 and coverage 0.5. No inside function is given, so
    // coverage is asked for each pixel of the clipped box.
    const float o = r + thickness / 2;
    Paint(cx - o, cy - o, cx + o, cy + o,
          [&](float px, float py) { return Cover(std::abs(std::hypot(px - cx, py - cy) - r) - thickness / 2); },
          [&](float) { return c; });
}

void Canvas::Line(float x0, float y0, float x1, float y1, float thickness, engine::Color c) {
    const float h = thickness / 2;
    Paint(std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h, std::max(y0, y1) + h,
          [&](float px, float py) { return Cover(SegmentDistance(px, py, x0, y0, x1, y1) - h); },
          [&](float) { return c; });
}

void Canvas::FillTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color) {
    // Distance to the triangle: the largest signed distance to its three edge lines.
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // Corners in one line draw nothing. This also protects the division by `len` in `edge`, since
    // two equal corners make the area 0.
    if (area == 0) return;
    // The sign makes distances negative inside for either winding. For (0,0), (10,0), (0,10) the
    // area is 100 and s is 1; the point (2,2) is then -2 from the first edge.
    const float s = area > 0 ? 1.0f : -1.0f;
    auto edge = [s](engine::Vec2 p, engine::Vec2 q, float px, float py) {
        const float ex = q.x - p.x, ey = q.y - p.y;
        const float len = std::hypot(ex, ey);
        return s * ((px - p.x) * ey - (py - p.y) * ex) / len;
    };
    Paint(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
          std::max({a.y, b.y, c.y}),
          [&](float px, float py) {
              const float d = std::max({edge(a, b, px, py), edge(b, c, px, py), edge(c, a, px, py)});
              return Cover(d);
          },
          [&](float) { return color; });
}

}  // namespace render
