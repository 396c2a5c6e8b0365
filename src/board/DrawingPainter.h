#pragma once
#include <cstddef>
#include <vector>

#include "board/StoredStroke.h"
#include "platform/render/Canvas.h"
#include "platform/render/Offscreen.h"

// Paints recorded strokes as the slate shows them, on pixels of its own: points are in the
// drawing camera's units (2 from the bottom of the slate to the top, origin at its centre) and
// widths in the same units.
class DrawingPainter {
public:
    // Where drawing units land: pixel = (centreX + x * pixelsPerUnit, centreY - y * pixelsPerUnit).
    struct View {
        float pixelsPerUnit = 1, centreX = 0, centreY = 0;
    };
    static constexpr engine::Color THUMB_BACKGROUND{0.15f, 0.33f, 0.25f, 1};

    // The segments of `stroke` that end at points from..to-1 (a point alone draws nothing,
    // as on the slate).
    static void Paint(render::Canvas& canvas, const StoredStroke& stroke, size_t from, size_t to, View view);
    static void PaintAll(render::Canvas& canvas, const std::vector<StoredStroke>& strokes, View view);
    // The whole drawing, slate-high, on a plain board.
    static render::Image Thumbnail(const std::vector<StoredStroke>& strokes, int width, int height);
};
