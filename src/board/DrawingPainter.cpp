/*
 * Joins recorded points with straight lines on a canvas. Paint draws a range of one stroke, and
 * PaintAll and Thumbnail both come down to it.
 */
#include "board/DrawingPainter.h"

#include <algorithm>

void DrawingPainter::Paint(render::Canvas& canvas, const StoredStroke& stroke, size_t from, size_t to, View view) {
    // Thin strokes are held at one pixel: a width of 0.01 at 90 pixels per unit would be 0.9.
    const float thickness = std::max(1.0f, stroke.width * view.pixelsPerUnit);
    to = std::min(to, stroke.points.size());
    // Point 0 has no point before it to be joined to, so the first segment ends at point 1.
    for (size_t i = std::max<size_t>(from, 1); i < to; ++i) {
        const auto& a = stroke.points[i - 1];
        const auto& b = stroke.points[i];
        canvas.Line(view.centreX + a.x * view.pixelsPerUnit, view.centreY - a.y * view.pixelsPerUnit,
                    view.centreX + b.x * view.pixelsPerUnit, view.centreY - b.y * view.pixelsPerUnit, thickness,
                    stroke.color);
    }
}

void DrawingPainter::PaintAll(render::Canvas& canvas, const std::vector<StoredStroke>& strokes, View view) {
    for (const auto& s : strokes) Paint(canvas, s, 0, s.points.size(), view);
}

render::Image DrawingPainter::Thumbnail(const std::vector<StoredStroke>& strokes, int width, int height) {
    render::Canvas canvas(width, height);
    canvas.Clear(THUMB_BACKGROUND);
    const float h = static_cast<float>(height);
    // Half the height is one unit, so 2 units fill the picture from bottom to top whatever its
    // width.
    PaintAll(canvas, strokes, {h / 2, static_cast<float>(width) / 2, h / 2});
    return {width, height, std::move(canvas.rgba())};
}
