#pragma once
#include <cstddef>
#include <vector>

#include "board/DrawingArea.h"
#include "db/StoredStroke.h"
#include "platform/render/Canvas.h"
#include "platform/render/Offscreen.h"
#include "platform/render/StrokeLayer.h"

// Paints a drawing's strokes off the screen with the slate's own filler (render::StrokeLayer):
// round caps and joins, a dab a round dot, nothing outside the drawing's area. The drawing is
// fitted into the picture (scaled uniformly and centred, never cropped).
class DrawingPainter {
public:
    // A gallery card's picture.
    static constexpr int THUMB_WIDTH = 300;
    static constexpr int THUMB_HEIGHT = 198;
    static constexpr engine::Color THUMB_BACKGROUND{0.15f, 0.33f, 0.25f, 1};

    // Where drawing units land: pixel = (centreX + x * pixelsPerUnit, centreY - y * pixelsPerUnit),
    // and the picture's pixels the drawing's area covers.
    struct View {
        float pixelsPerUnit = 1, centreX = 0, centreY = 0;
        render::StrokeLayer::Rect area;
    };
    static View Fit(const DrawingArea& area, int width, int height);

    // `frame`: rows at the top and bottom of the picture that strokes stay out of (the
    // board's frame under them).
    DrawingPainter(const DrawingArea& area, int width, int height, int frame = 0);
    const View& view() const { return view_; }

    // Points from..to-1 of `stroke`: from 0 a new line, else the growth of the one painted last.
    void Paint(const StoredStroke& stroke, size_t from, size_t to);
    void PaintAll(const std::vector<StoredStroke>& strokes);
    // The strokes over `background` (the picture's size).
    render::Image Over(const render::Image& background) const;

    // The whole drawing, fitted, on a plain board.
    static render::Image Thumbnail(const std::vector<StoredStroke>& strokes, const DrawingArea& area, int width,
                                   int height);
    // The gallery card's picture as the drawings store keeps it: PNG bytes.
    static std::vector<uint8_t> ThumbnailPng(const std::vector<StoredStroke>& strokes, const StoredArea& area);

private:
    View view_;
    render::StrokeLayer layer_;
    std::vector<render::StrokeMesh::Point> points_;
};
