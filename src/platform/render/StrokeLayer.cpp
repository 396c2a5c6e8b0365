#include "platform/render/StrokeLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render {
namespace {
uint32_t Word(SDL_Color c) {
    return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void StrokeLayer::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    dirty_ = {0, 0, width_, height_};
}

void StrokeLayer::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0u);
    dirty_ = {0, 0, width_, height_};
}

void StrokeLayer::Assign(const std::vector<uint32_t>& from) {
    std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(from.size(), pixels_.size())),
              pixels_.begin());
    dirty_ = {0, 0, width_, height_};
}

StrokeLayer::Rect StrokeLayer::TakeDirty() {
    const Rect d = dirty_;
    dirty_ = {};
    return d;
}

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
// chords of both end discs and of the band along the segment (all convex, so one interval).
template <typename Emit>
void StrokeLayer::Capsule(const StrokeMesh::Point& a, const StrokeMesh::Point& b, float r, Emit&& emit) const {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    const bool band = len > 1e-4f;
    const float ux = band ? dx / len : 0, uy = band ? dy / len : 0;
    const bool alongX = std::abs(ux) > 1e-6f, alongY = std::abs(uy) > 1e-6f;
    const float iux = alongX ? 1.0f / ux : 0, iuy = alongY ? 1.0f / uy : 0;
    const float r2 = r * r;
    const int yStart = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y) - r - 0.5f)));
    const int yEnd = std::min(height_ - 1, static_cast<int>(std::floor(std::max(a.y, b.y) + r - 0.5f)));
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (int y = yStart; y <= yEnd; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        float lo = kInf, hi = -kInf;
        auto disc = [&](const StrokeMesh::Point& c) {
            const float d = cy - c.y;
            if (d * d > r2) return;
            const float s = std::sqrt(r2 - d * d);
            lo = std::min(lo, c.x - s);
            hi = std::max(hi, c.x + s);
        };
        disc(a);
        disc(b);
        if (band) {
            // 0 <= (p - a).u <= len and |(p - a).n| <= r, with n = (-uy, ux), for p = (x, cy).
            float bl = -kInf, bh = kInf;
            const float k = (cy - a.y) * uy;
            if (alongX) {
                float e0 = a.x - k * iux, e1 = a.x + (len - k) * iux;
                if (e0 > e1) std::swap(e0, e1);
                bl = std::max(bl, e0);
                bh = std::min(bh, e1);
            } else if (k < 0 || k > len) {
                bh = -kInf;
            }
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
        const int x0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5f)));
        const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(hi - 0.5f)));
        if (x0 <= x1) emit(y, x0, x1);
    }
}

void StrokeLayer::Fill(const std::vector<StrokeMesh::Point>& points, size_t first, size_t count) {
    const size_t n = std::min(count, points.size());
    if (first >= n || width_ <= 0 || height_ <= 0) return;
    const size_t segments = n == 1 ? 1 : n - 1;
    const auto& pts = points;
    auto ends = [&](size_t i) -> std::pair<const StrokeMesh::Point&, const StrokeMesh::Point&> {
        return {pts[i], n == 1 ? pts[i] : pts[i + 1]};
    };
    size_t i = first;
    while (i < segments) {
        const SDL_Color c = pts[i].color;
        if (c.a == 0) {
            ++i;
            continue;
        }
        if (c.a == 255) {  // opaque: written straight, overlaps paint the same colour again
            const uint32_t word = Word(c);
            for (; i < segments && SameColor(pts[i].color, c); ++i) {
                auto [a, b] = ends(i);
                Capsule(a, b, (a.halfWidth + b.halfWidth) / 2, [&](int y, int x0, int x1) {
                    uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
                    std::fill(row + x0, row + x1 + 1, word);
                    Touch(y, x0, x1);
                });
            }
            continue;
        }
        // Translucent: the union of this colour's segments, blended once.
        spans_.clear();
        for (; i < segments && SameColor(pts[i].color, c); ++i) {
            auto [a, b] = ends(i);
            Capsule(a, b, (a.halfWidth + b.halfWidth) / 2, [&](int y, int x0, int x1) { spans_.push_back({y, x0, x1}); });
        }
        Blend(spans_, c);
    }
}

void StrokeLayer::Blend(const std::vector<Span>& spans, SDL_Color c) {
    std::vector<Span> sorted = spans;
    std::sort(sorted.begin(), sorted.end(),
              [](const Span& p, const Span& q) { return p.y != q.y ? p.y < q.y : p.x0 < q.x0; });
    const float sa = static_cast<float>(c.a) / 255.0f;
    auto blendRun = [&](int y, int x0, int x1) {
        uint32_t* row = pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (int x = x0; x <= x1; ++x) {
            const uint32_t d = row[x];
            const float da = static_cast<float>(d >> 24) / 255.0f;
            const float oa = sa + da * (1 - sa);
            auto ch = [&](int shift, Uint8 s) {
                const float dc = static_cast<float>((d >> shift) & 0xffu);
                const float v = (static_cast<float>(s) * sa + dc * da * (1 - sa)) / oa;
                return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)) << shift;
            };
            row[x] = (static_cast<uint32_t>(oa * 255.0f + 0.5f) << 24) | ch(16, c.r) | ch(8, c.g) | ch(0, c.b);
        }
        Touch(y, x0, x1);
    };
    for (size_t k = 0; k < sorted.size();) {
        Span run = sorted[k++];
        while (k < sorted.size() && sorted[k].y == run.y && sorted[k].x0 <= run.x1 + 1)
            run.x1 = std::max(run.x1, sorted[k++].x1);
        blendRun(run.y, run.x0, run.x1);
    }
}

}  // namespace render
