#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace render {

// A small RGBA painter for the procedural art: antialiased shapes composited "over" onto
// straight-alpha pixels, rows top to bottom, coordinates in pixels with the origin top left.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    std::vector<uint8_t>& rgba() { return rgba_; }

    void Clear(engine::Color c);
    void FillRoundRect(float x, float y, float w, float h, float radius, engine::Color c);
    void FillCircle(float cx, float cy, float r, engine::Color c);
    void StrokeCircle(float cx, float cy, float r, float thickness, engine::Color c);
    // A segment with round ends.
    void Line(float x0, float y0, float x1, float y1, float thickness, engine::Color c);
    void FillTriangle(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Color color);
    // A vertical blend from `top` to `bottom` inside a rounded rectangle.
    void GradientRoundRect(float x, float y, float w, float h, float radius, engine::Color top,
                           engine::Color bottom);

    struct Span {  // columns first..last of a row
        int first = 0, last = -1;
    };

private:
    // Calls `coverage(px, py)` (0..1) over the pixels of a box and blends `colorAt(py)` in.
    // `inside(py)` names the columns of that row the shape surely covers whole: those are
    // filled without asking `coverage`.
    template <class Cover, class Shade, class Inside>
    void Paint(float x0, float y0, float x1, float y1, Cover coverage, Shade colorAt, Inside inside);
    template <class Cover, class Shade>
    void Paint(float x0, float y0, float x1, float y1, Cover coverage, Shade colorAt) {
        Paint(x0, y0, x1, y1, coverage, colorAt, [](float) { return Span{}; });
    }
    void Blend(int x, int y, engine::Color c, float coverage);

    int width_, height_;
    std::vector<uint8_t> rgba_;
};

}  // namespace render
