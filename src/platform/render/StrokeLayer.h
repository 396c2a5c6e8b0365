#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/RunLengthPixels.h"
#include "platform/render/StrokeMesh.h"

namespace render {

// The pixels strokes are painted into, in memory: 32-bit words 0xAARRGGBB (SDL's ARGB8888)
// or, with red in the low byte, 0xAABBGGRR (ABGR8888, bytes R G B A), straight alpha, rows top to bottom, transparent where nothing is drawn. A polyline is filled as the
// union of round-capped segments (every pixel whose centre lies within half the width of the
// line), one span a row at a time, so a stroke of one colour is one even colour with round
// joins and caps, and a translucent stroke is blended once wherever it covers. `dirty` grows
// over every pixel changed since `TakeDirty`.
class StrokeLayer {
public:
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };

    void Resize(int width, int height, bool redLow);  // clears
    bool redLow() const { return redLow_; }
    void Clear();
    // Fills points[first..count) (all by default): the segments between them and a disc at
    // each; a single point is a round dot as many pixels across as the line is wide. `first` > 0
    // continues the line filled last (its growth).
    void Fill(const std::vector<StrokeMesh::Point>& points, size_t first = 0, size_t count = SIZE_MAX);
    // Later fills change only pixels inside `rect` (and the layer); none: the whole layer.
    void ClipTo(std::optional<Rect> rect) { clip_ = rect; }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    // Replaces every pixel (a checkpoint restored); `from` must be width x height.
    void Assign(const std::vector<uint32_t>& from);
    void Assign(const RunLengthPixels& from);  // of width x height pixels
    // Trades pixels with `other` (same size, else engine::ArgumentError).
    void Swap(std::vector<uint32_t>& other);
    Rect TakeDirty();
    void MarkAllChanged() { Replaced(); }

private:
    struct Span {
        int y, x0, x1;  // x1 inclusive
    };
    template <typename Emit>
    void Capsule(const StrokeMesh::Point& a, const StrokeMesh::Point& b, float r, bool endDisc, Emit&& emit) const;
    void Touch(int y, int x0, int x1);
    void TouchBox(const StrokeMesh::Point& a, const StrokeMesh::Point& b, float r);
    void Blend(const std::vector<Span>& spans, SDL_Color c);

    uint32_t Word(SDL_Color c) const;
    void Replaced();  // every pixel may have changed, and no line is being continued

    int width_ = 0, height_ = 0;
    bool redLow_ = false;
    std::optional<Rect> clip_;
    // The pixels a fill may change, inclusive: the clip within the layer.
    int minX_ = 0, minY_ = 0, maxX_ = -1, maxY_ = -1;
    std::vector<uint32_t> pixels_;
    Rect dirty_;
    std::vector<Span> spans_;
    // Pixels the last filled line has blended (translucent lines only), so its grown tail does
    // not blend its join twice.
    std::vector<uint8_t> covered_;
    bool coveredAny_ = false;
};

}  // namespace render
