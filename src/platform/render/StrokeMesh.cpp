#include "platform/render/StrokeMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Largest fan step whose chord strays at most a quarter pixel from the circle.
float FanStep(float radius) {
    if (radius <= 0.25f) return kPi;
    return 2.0f * std::acos(1.0f - 0.25f / radius);
}
bool Same(const StrokeMesh::Point& a, const StrokeMesh::Point& b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
}
}  // namespace

void StrokeMesh::Clear() {
    vertices_.clear();
    indices_.clear();
}

void StrokeMesh::Reserve(size_t points) {
    // A quad of four triangles a segment and two caps; the bends' fans may still grow it a little.
    vertices_.reserve(vertices_.size() + points * 6 + 64);
    indices_.reserve(indices_.size() + points * 12 + 96);
}

int StrokeMesh::Vertex(float x, float y, SDL_Color c) {
    vertices_.push_back(SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{0, 0}});
    return static_cast<int>(vertices_.size() - 1);
}

StrokeMesh::Corners StrokeMesh::CornersOf(const Point& a, const Point& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    const float nx = -dy / len, ny = dx / len;
    return {{a.x + nx * a.halfWidth, a.y + ny * a.halfWidth},
            {a.x - nx * a.halfWidth, a.y - ny * a.halfWidth},
            {b.x + nx * b.halfWidth, b.y + ny * b.halfWidth},
            {b.x - nx * b.halfWidth, b.y - ny * b.halfWidth}};
}

void StrokeMesh::Segment(const Point& a, const Point& b) {
    // Split along the centre line, so the fans at either end meet the quad at its centre
    // vertex instead of in the middle of its end edge.
    const Corners k = CornersOf(a, b);
    const int ap = Vertex(k.aPlus.x, k.aPlus.y, a.color);
    const int ac = Vertex(a.x, a.y, a.color);
    const int am = Vertex(k.aMinus.x, k.aMinus.y, a.color);
    const int bp = Vertex(k.bPlus.x, k.bPlus.y, b.color);
    const int bc = Vertex(b.x, b.y, b.color);
    const int bm = Vertex(k.bMinus.x, k.bMinus.y, b.color);
    indices_.insert(indices_.end(), {ap, ac, bp, ac, bc, bp, ac, am, bc, am, bm, bc});
}

void StrokeMesh::Fan(const Point& c, float fromAngle, float sweep, SDL_FPoint from, SDL_FPoint to) {
    const float r = c.halfWidth;
    if (r <= 0 || sweep == 0) return;
    // Even a sliver of a bend gets its triangle: left out, it may open a pixel wide.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / FanStep(r))));
    const int centre = Vertex(c.x, c.y, c.color);
    int prev = Vertex(from.x, from.y, c.color);
    for (int i = 1; i <= steps; ++i) {
        const float a = fromAngle + sweep * static_cast<float>(i) / static_cast<float>(steps);
        const int next = i == steps ? Vertex(to.x, to.y, c.color)
                                    : Vertex(c.x + r * std::cos(a), c.y + r * std::sin(a), c.color);
        indices_.insert(indices_.end(), {centre, prev, next});
        prev = next;
    }
}

void StrokeMesh::Disc(const Point& c) {
    const SDL_FPoint rim{c.x + c.halfWidth, c.y};
    Fan(c, 0, 2 * kPi, rim, rim);
}

void StrokeMesh::AppendFrom(const std::vector<Point>& points, size_t first, size_t count) {
    const size_t n = std::min(count, points.size());
    if (first >= n) return;
    if (n == 1) {  // a tap leaves a dot
        Disc(points[0]);
        return;
    }
    auto angleOf = [](const Point& a, const Point& b) { return std::atan2(b.y - a.y, b.x - a.x); };
    // The last real segment ending at point i (duplicates have none): the index of its start.
    auto segmentInto = [&](size_t i, size_t& from) {
        for (size_t j = i; j > 0; --j)
            if (!Same(points[j - 1], points[i])) {
                from = j - 1;
                return true;
            }
        return false;
    };
    if (first == 0) {
        for (size_t j = 1; j < n; ++j)
            if (!Same(points[0], points[j])) {
                const Corners k = CornersOf(points[0], points[j]);
                const float a = angleOf(points[0], points[j]);
                Fan(points[0], a + kPi / 2, kPi, k.aPlus, k.aMinus);  // around the back of the start
                break;
            }
    }
    for (size_t i = first; i + 1 < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1];
        if (Same(a, b)) continue;
        size_t before = 0;
        if (i > 0 && segmentInto(i, before)) {
            const Corners in = CornersOf(points[before], a);
            const Corners out = CornersOf(a, b);
            const float inAngle = angleOf(points[before], a);
            float turn = angleOf(a, b) - inAngle;
            while (turn > kPi) turn -= 2 * kPi;
            while (turn < -kPi) turn += 2 * kPi;
            // The gap opens on the side away from the turn, between the two quads' corners.
            if (turn > 0)
                Fan(a, inAngle - kPi / 2, turn, in.bMinus, out.aMinus);
            else if (turn < 0)
                Fan(a, inAngle + kPi / 2, turn, in.bPlus, out.aPlus);
        }
        Segment(a, b);
    }
    size_t before = 0;
    if (segmentInto(n - 1, before)) {
        const Corners k = CornersOf(points[before], points[n - 1]);
        Fan(points[n - 1], angleOf(points[before], points[n - 1]) - kPi / 2, kPi, k.bMinus,
            k.bPlus);  // around the front of the end
    } else {
        Disc(points[n - 1]);  // every point the same: a dot
    }
}

void StrokeMesh::Draw(SDL_Renderer* renderer, Mark from) const {
    if (from.indices >= indices_.size()) return;
    // Indices are absolute; hand SDL the whole vertex array and the new index range.
    SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data() + from.indices, static_cast<int>(indices_.size() - from.indices));
}

}  // namespace render
