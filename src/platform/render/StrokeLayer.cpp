/*
 * Paints polylines into an in-memory pixel layer and remembers the rectangle that changed. `Fill`
 * sets the pixel bounds, walks the points as capsules and has `Capsule` turn each into row spans.
 * Opaque spans are written at once; translucent ones are gathered and handed to `Blend`, whose
 * per-line mask stops a line from blending twice over itself. The painting paths grow the dirty
 * rectangle, which `TakeDirty` hands over and resets. Calls that replace the picture mark the
 * whole layer dirty and drop the mask.
 */
#include "platform/render/StrokeLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/ClampToInt.h"
#include "platform/engine/Errors.h"

namespace render {
namespace {
// Pixel (x, y) has its centre at (x + 0.5, y + 0.5); columns use this offset too.
constexpr float kRowCentre = 0.5f;
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

// Alpha stays in the top byte and green in the second lowest; red and blue trade places. For
// r=0x11, g=0x22, b=0x33, a=0xff the word is 0xff332211 with `redLow_`, else 0xff112233.
uint32_t StrokeLayer::Word(SDL_Color c) const {
    const uint32_t r = redLow_ ? uint32_t{c.r} : uint32_t{c.r} << 16, b = redLow_ ? uint32_t{c.b} << 16 : uint32_t{c.b};
    return (uint32_t{c.a} << 24) | r | (uint32_t{c.g} << 8) | b;
}

void StrokeLayer::Resize(int width, int height, bool redLow) {
    redLow_ = redLow;
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    // Left empty here; `Blend` sizes the mask again at the next translucent fill, so opaque
    // drawing needs no memory for it.
    covered_.clear();
    Replaced();
}

void StrokeLayer::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0u);
    Replaced();
}

// The mask describes pixels that the current line blended. Once the picture is replaced those
// marks are stale and would leave holes in the next translucent fill.
void StrokeLayer::Replaced() {
    dirty_ = {0, 0, width_, height_};
    if (coveredAny_) std::fill(covered_.begin(), covered_.end(), uint8_t{0});
    coveredAny_ = false;
}

void StrokeLayer::Assign(const std::vector<uint32_t>& from) {
    // Copies the shorter of the two lengths; with a short source the remaining pixels keep their
    // old values.
    std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(from.size(), pixels_.size())),
              pixels_.begin());
    Replaced();
}

void StrokeLayer::Assign(const RunLengthPixels& from) {
    from.Unpack(pixels_);
    Replaced();
}

void StrokeLayer::Swap(std::vector<uint32_t>& other) {
    // Rows are addressed through `width_`, so another size would break the indexing. The check
    // comes before the exchange, so a throw leaves both pictures untouched.
    if (other.size() != pixels_.size())
        throw engine::ArgumentError("a " + std::to_string(other.size()) + "-pixel picture cannot be a " +
                                    std::to_string(width_) + "x" + std::to_string(height_) + " stroke layer");
    // No pixels are copied; the caller receives the layer's previous picture in `other`.
    pixels_.swap(other);
    Replaced();
}

StrokeLayer::Rect StrokeLayer::TakeDirty() {
    const Rect d = dirty_;
    dirty_ = {};
    return d;
}

// Takes its limits from the bounds the current `Fill` set. Touching the first and last row is
// enough, as the dirty area is one rectangle; it may be larger than what gets painted.
void StrokeLayer::TouchBox(const StrokeMesh::Point& a, const StrokeMesh::Point& b, float r) {
    const int x0 = std::max(minX_, engine::FloorToInt(std::min(a.x, b.x) - r));
    const int x1 = std::min(maxX_, engine::CeilToInt(std::max(a.x, b.x) + r));
    const int y0 = std::max(minY_, engine::FloorToInt(std::min(a.y, b.y) - r));
    const int y1 = std::min(maxY_, engine::CeilToInt(std::max(a.y, b.y) + r));
    if (x0 > x1 || y0 > y1) return;
    Touch(y0, x0, x1);
    Touch(y1, x0, x1);
}

// `x1` is inclusive while the rectangle's far edges are exclusive: row 5, pixels 2 to 4, gives {2,
// 5, 5, 6}. An empty rectangle is replaced, not united, so its meaningless corners cannot stretch
// the result.
void StrokeLayer::Touch(int y, int x0, int x1) {
    if (dirty_.empty()) {
        dirty_ = {x0, y, x1 + 1, y + 1};
        return;
    }
    dirty_.x0 = std::min(dirty_.x0, x0);
    dirty_.x1 = std::max(dirty_.x1, x1 + 1);
    dirty_.y0 = std::min(dirty_.y0, y);
    dirty_.y1 = std::max(dirty_.y1, y + 1);
}

// The row spans of pixel centres within r of the segment a-b: per row, the union of the
// chords of the start disc, of the band along the segment and, with `endDisc`, of the end
// disc (convex either way, so one interval). A polyline's next segment brings the end disc.
template <typename Emit>
void StrokeLayer::Capsule(const StrokeMesh::Point& a, const StrokeMesh::Point& b, float r, bool endDisc, Emit&& emit) const {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // Ends this close together give no usable direction, so the discs alone are drawn and nothing
    // is divided by a near-zero length.
    const bool band = len > 1e-4f;
    const float ux = band ? dx / len : 0, uy = band ? dy / len : 0;
    const bool alongX = std::abs(ux) > 1e-6f, alongY = std::abs(uy) > 1e-6f;
    const float iux = alongX ? 1.0f / ux : 0, iuy = alongY ? 1.0f / uy : 0;
    const float r2 = r * r;
    // Picks rows whose centre lies within r of the segment's height range. With both ends at y =
    // 10 and r = 1.5 these are rows 8 to 11, centres 8.5 to 11.5.
    const int yStart = std::max(minY_, engine::CeilToInt(std::min(a.y, b.y) - r - kRowCentre));
    const int yEnd = std::min(maxY_, engine::FloorToInt(std::max(a.y, b.y) + r - kRowCentre));
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (int y = yStart; y <= yEnd; ++y) {
        const float cy = static_cast<float>(y) + kRowCentre;
        float lo = kInf, hi = -kInf;
        auto disc = [&](const StrokeMesh::Point& c) {
            const float d = cy - c.y;
            if (d * d > r2) return;
            const float s = std::sqrt(r2 - d * d);
            lo = std::min(lo, c.x - s);
            hi = std::max(hi, c.x + s);
        };
        disc(a);
        if (endDisc) disc(b);
        if (band) {
            // 0 <= (p - a).u <= len and |(p - a).n| <= r, with n = (-uy, ux), for p = (x, cy).
            float bl = -kInf, bh = kInf;
            // With x unknown, the distance along the segment is (x - a.x) * ux + k, which is
            // solved for x at 0 and `len`. A nearly vertical segment drops x, so the whole row is
            // in or out.
            const float k = (cy - a.y) * uy;
            if (alongX) {
                float e0 = a.x - k * iux, e1 = a.x + (len - k) * iux;
                if (e0 > e1) std::swap(e0, e1);
                bl = std::max(bl, e0);
                bh = std::min(bh, e1);
            } else if (k < 0 || k > len) {
                // Marks the row empty. The direction has unit length, so the other axis still
                // makes `bl` finite and the test below fails.
                bh = -kInf;
            }
            // The same for the distance across: m - (x - a.x) * uy must stay within -r and r. The
            // bounds swap when `uy` is negative.
            const float m = (cy - a.y) * ux;
            if (alongY) {
                float e0 = a.x + (m - r) * iuy, e1 = a.x + (m + r) * iuy;
                if (e0 > e1) std::swap(e0, e1);
                bl = std::max(bl, e0);
                bh = std::min(bh, e1);
            } else if (std::abs(m) > r) {
                bh = -kInf;
            }
            if (bl <= bh) {
                lo = std::min(lo, bl);
                hi = std::max(hi, bh);
            }
        }
        if (lo > hi) continue;
        // Keeps columns whose centre is inside the chord: 2.3 to 5.6 gives pixels 2 to 5. A chord
        // between two centres, such as 2.6 to 3.4, gives 3 to 2 and emits nothing.
        const int x0 = std::max(minX_, engine::CeilToInt(lo - kRowCentre));
        const int x1 = std::min(maxX_, engine::FloorToInt(hi - kRowCentre));
        if (x0 <= x1) emit(y, x0, x1);
    }
}

namespace {
// Points within this many pixels of a straight run are merged into it: the filled outline
// moves by at most this much, and a scribble needs a fraction of the segments.
constexpr float kMergeTolerance = 0.25f;
// Caps the segments merged into one, since each extension measures the inner points again.
constexpr size_t kMaxMerged = 48;

bool SameLook(const StrokeMesh::Point& a, const StrokeMesh::Point& b) {
    return SameColor(a.color, b.color) && a.halfWidth == b.halfWidth;
}

float DistanceToSegment(const StrokeMesh::Point& p, const StrokeMesh::Point& a, const StrokeMesh::Point& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float l2 = dx * dx + dy * dy;
    float t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0f;
    // Clamping measures to the nearer end beyond the segment. For (0,0)-(10,0) the point (12,0) is
    // 2 away, so a stroke that doubles back keeps its tip.
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}
}  // namespace

// `count` is the end index counted from the line's start, not from `first`. A call with `first`
// above 0 continues the line filled last and relies on its mask; replacing the picture in between
// would let the join blend twice.
void StrokeLayer::Fill(const std::vector<StrokeMesh::Point>& points, size_t first, size_t count) {
    const size_t n = std::min(count, points.size());
    // These bounds are inclusive, hence the -1: a clip from 10 to 20 in a wider layer gives 10 to
    // 19. An empty clip leaves min above max and nothing is drawn.
    minX_ = clip_ ? std::max(0, clip_->x0) : 0;
    minY_ = clip_ ? std::max(0, clip_->y0) : 0;
    maxX_ = clip_ ? std::min(width_, clip_->x1) - 1 : width_ - 1;
    maxY_ = clip_ ? std::min(height_, clip_->y1) - 1 : height_ - 1;
    if (first >= n || minX_ > maxX_ || minY_ > maxY_) return;
    if (first == 0 && coveredAny_) {  // a new line: nothing of it is in the layer yet
        std::fill(covered_.begin(), covered_.end(), uint8_t{0});
        coveredAny_ = false;
    }
    const auto& pts = points;
    // The longest run from `i` whose inner points all lie near its chord, in one look.
    auto reach = [&](size_t i) {
        size_t j = i + 1;
        while (j + 1 < n && j + 1 - i <= kMaxMerged && SameLook(pts[i], pts[j + 1])) {
            bool near = true;
            for (size_t k = i + 1; k <= j && near; ++k) near = DistanceToSegment(pts[k], pts[i], pts[j + 1]) <= kMergeTolerance;
            if (!near) break;
            ++j;
        }
        return j;
    };
    auto radius = [](const StrokeMesh::Point& a, const StrokeMesh::Point& b) { return (a.halfWidth + b.halfWidth) / 2; };
    if (n == 1) {
        const SDL_Color c = pts[0].color;
        if (c.a == 0) return;
        spans_.clear();
        // As many rows and columns as a line of this width covers across: a disc's outer rows
        // reach a pixel centre only a little beyond its radius.
        const float r = std::sqrt(pts[0].halfWidth * pts[0].halfWidth + kRowCentre * kRowCentre);
        Capsule(pts[0], pts[0], r, false, [&](int y, int x0, int x1) { spans_.push_back({y, x0, x1}); });
        if (c.a == 255) {
            const uint32_t word = Word(c);
            for (const auto& sp : spans_) {
                uint32_t* row = pixels_.data() + static_cast<size_t>(sp.y) * static_cast<size_t>(width_);
                std::fill(row + sp.x0, row + sp.x1 + 1, word);
                Touch(sp.y, sp.x0, sp.x1);
            }
        } else {
            Blend(spans_, c);
        }
        return;
    }
    size_t i = first;
    while (i + 1 < n) {
        // A segment takes the colour of its starting point, so the last point of a longer line
        // colours nothing.
        const SDL_Color c = pts[i].color;
        if (c.a == 0) {
            ++i;
            continue;
        }
        if (c.a == 255) {  // opaque: written straight, overlaps paint the same colour again
            const uint32_t word = Word(c);
            while (i + 1 < n && SameColor(pts[i].color, c)) {
                const size_t j = reach(i);
                // The end disc is left to the next segment's start disc unless the line or this
                // colour stops here.
                const bool end = j + 1 == n || !SameColor(pts[j].color, c);
                TouchBox(pts[i], pts[j], radius(pts[i], pts[j]));
                Capsule(pts[i], pts[j], radius(pts[i], pts[j]), end, [&](int y, int x0, int x1) {
                    uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
                    std::fill(row + x0, row + x1 + 1, word);
                });
                i = j;
            }
            continue;
        }
        // Translucent: the union of this colour's segments, blended once.
        spans_.clear();
        while (i + 1 < n && SameColor(pts[i].color, c)) {
            const size_t j = reach(i);
            const bool end = j + 1 == n || !SameColor(pts[j].color, c);
            Capsule(pts[i], pts[j], radius(pts[i], pts[j]), end, [&](int y, int x0, int x1) { spans_.push_back({y, x0, x1}); });
            i = j;
        }
        Blend(spans_, c);
    }
}

// `Fill` skips zero alpha, so `oa` is above 0 and the division is sound. Opaque spans never enter
// the mask.
void StrokeLayer::Blend(const std::vector<Span>& spans, SDL_Color c) {
    if (covered_.size() != pixels_.size()) covered_.assign(pixels_.size(), 0);
    std::vector<Span> sorted = spans;
    std::sort(sorted.begin(), sorted.end(),
              [](const Span& p, const Span& q) { return p.y != q.y ? p.y < q.y : p.x0 < q.x0; });
    const float sa = static_cast<float>(c.a) / 255.0f;
    auto blendRun = [&](int y, int x0, int x1) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        uint8_t* mine = covered_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int x = x0; x <= x1; ++x) {
            if (mine[x]) continue;  // this line's own earlier part (a grown tail's join)
            mine[x] = 1;
            const uint32_t d = row[x];
            const float da = static_cast<float>(d >> 24) / 255.0f;
            // Source-over on colours not multiplied by alpha. On an empty pixel `oa` equals `sa`
            // and the colour is stored unchanged; white at alpha 128 over opaque black gives 128
            // per channel.
            const float oa = sa + da * (1 - sa);
            auto ch = [&](int shift, Uint8 s) {
                const float dc = static_cast<float>((d >> shift) & 0xffu);
                const float v = (static_cast<float>(s) * sa + dc * da * (1 - sa)) / oa;
                return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)) << shift;
            };
            row[x] = (static_cast<uint32_t>(oa * 255.0f + 0.5f) << 24) | ch(redLow_ ? 0 : 16, c.r) | ch(8, c.g) |
                     ch(redLow_ ? 16 : 0, c.b);
        }
        Touch(y, x0, x1);
    };
    // Remembers that the mask holds marks, so clearing it can be skipped when it does not.
    coveredAny_ = coveredAny_ || !sorted.empty();
    for (size_t k = 0; k < sorted.size();) {
        Span run = sorted[k++];
        // Joins spans that overlap or touch: 2 to 4 and 5 to 7 become 2 to 7. The maximum keeps a
        // long span from being cut by a shorter one inside it.
        while (k < sorted.size() && sorted[k].y == run.y && sorted[k].x0 <= run.x1 + 1)
            run.x1 = std::max(run.x1, sorted[k++].x1);
        blendRun(run.y, run.x0, run.x1);
    }
}

}  // namespace render
