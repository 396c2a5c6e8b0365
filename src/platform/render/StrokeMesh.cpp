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
    // A quad a segment and two caps; the bends' fans may still grow it a little.
    vertices_.reserve(vertices_.size() + points * 4 + 64);
    indices_.reserve(indices_.size() + points * 6 + 96);
}

int StrokeMesh::Vertex(float x, float y, SDL_Color c) {
    vertices_.push_back(SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{0, 0}});
    return static_cast<int>(vertices_.size() - 1);
}

void StrokeMesh::Segment(const Point& a, const Point& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    const float nx = -dy / len, ny = dx / len;
    const int i0 = Vertex(a.x + nx * a.halfWidth, a.y + ny * a.halfWidth, a.color);
    const int i1 = Vertex(a.x - nx * a.halfWidth, a.y - ny * a.halfWidth, a.color);
    const int i2 = Vertex(b.x + nx * b.halfWidth, b.y + ny * b.halfWidth, b.color);
    const int i3 = Vertex(b.x - nx * b.halfWidth, b.y - ny * b.halfWidth, b.color);
    indices_.insert(indices_.end(), {i0, i1, i2, i1, i3, i2});
}

void StrokeMesh::Fan(const Point& c, float fromAngle, float sweep) {
    const float r = c.halfWidth;
    if (r <= 0 || std::abs(sweep) * r < 0.5f) return;  // a gap under half a pixel: not worth it
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / FanStep(r))));
    const int centre = Vertex(c.x, c.y, c.color);
    int prev = Vertex(c.x + r * std::cos(fromAngle), c.y + r * std::sin(fromAngle), c.color);
    for (int i = 1; i <= steps; ++i) {
        const float a = fromAngle + sweep * static_cast<float>(i) / static_cast<float>(steps);
        const int next = Vertex(c.x + r * std::cos(a), c.y + r * std::sin(a), c.color);
        indices_.insert(indices_.end(), {centre, prev, next});
        prev = next;
    }
}

void StrokeMesh::AppendFrom(const std::vector<Point>& points, size_t first, size_t count) {
    const size_t n = std::min(count, points.size());
    if (first >= n) return;
    if (n == 1) {  // a tap leaves a dot
        Fan(points[0], 0, 2 * kPi);
        return;
    }
    auto angleOf = [](const Point& a, const Point& b) { return std::atan2(b.y - a.y, b.x - a.x); };
    // The direction of the last real segment ending at point i (duplicates have none).
    auto dirInto = [&](size_t i, float& angle) {
        for (size_t j = i; j > 0; --j)
            if (!Same(points[j - 1], points[i])) {
                angle = angleOf(points[j - 1], points[i]);
                return true;
            }
        return false;
    };
    if (first == 0) {
        for (size_t j = 1; j < n; ++j)
            if (!Same(points[0], points[j])) {
                const float a = angleOf(points[0], points[j]);
                Fan(points[0], a + kPi / 2, kPi);  // around the back of the start
                break;
            }
    }
    // The last segment's direction serves as the next bend's way in, unless a duplicate
    // point came between.
    bool haveIn = false;
    float in = 0;
    for (size_t i = first; i + 1 < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1];
        if (Same(a, b)) {
            haveIn = false;
            continue;
        }
        const float out = angleOf(a, b);
        if (i > 0 && (haveIn || dirInto(i, in))) {
            float turn = out - in;
            while (turn > kPi) turn -= 2 * kPi;
            while (turn < -kPi) turn += 2 * kPi;
            // The gap opens on the side away from the turn.
            if (turn > 0)
                Fan(a, in - kPi / 2, turn);
            else if (turn < 0)
                Fan(a, in + kPi / 2, turn);
        }
        Segment(a, b);
        in = out;
        haveIn = true;
    }
    float last = 0;
    if (dirInto(n - 1, last))
        Fan(points[n - 1], last - kPi / 2, kPi);  // around the front of the end
    else
        Fan(points[n - 1], 0, 2 * kPi);  // every point the same: a dot
}

void StrokeMesh::Draw(SDL_Renderer* renderer, Mark from) const {
    if (from.indices >= indices_.size()) return;
    // Indices are absolute; hand SDL the whole vertex array and the new index range.
    SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data() + from.indices, static_cast<int>(indices_.size() - from.indices));
}

}  // namespace render
