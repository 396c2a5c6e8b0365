#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace render {

// Triangles of a polyline in screen pixels: a quad per segment, a fan on the outer side of
// every bend and a half disc at each end, so a stroke reads as one round crayon line. Built
// in pieces: `AppendFrom` adds only the geometry a grown line needs on top of what is there.
// Pieces meet only at shared vertices of equal coordinates, never at a vertex lying inside
// another triangle's edge: SDL's software rasteriser cuts vertices to whole pixels, and a
// join that is exact only before that cut opens into a seam of background a pixel wide.
class StrokeMesh {
public:
    struct Point {
        float x, y;
        float halfWidth;
        SDL_Color color;
    };

    void Clear();
    // Room for a line of `points` points with few bends, so building it does not regrow.
    void Reserve(size_t points);
    // Geometry for points[first..count) (all of them by default): segments starting at
    // `first`, the bend at `first` when it has a segment before it, the start cap when `first`
    // is 0, and the end cap at point count - 1.
    void AppendFrom(const std::vector<Point>& points, size_t first, size_t count = SIZE_MAX);
    // The part added since `mark` (a vertex/index count pair taken with `Mark`).
    struct Mark {
        size_t vertices = 0, indices = 0;
    };
    Mark mark() const { return {vertices_.size(), indices_.size()}; }

    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    bool empty() const { return indices_.empty(); }

    // Draws everything, or the part after `from`.
    void Draw(SDL_Renderer* renderer) const { Draw(renderer, Mark{0, 0}); }
    void Draw(SDL_Renderer* renderer, Mark from) const;

private:
    // The four corners of the quad of segment a-b: at a and at b, each on the left (+) and the
    // right (-) of the way from a to b.
    struct Corners {
        SDL_FPoint aPlus, aMinus, bPlus, bMinus;
    };
    static Corners CornersOf(const Point& a, const Point& b);
    void Segment(const Point& a, const Point& b);
    // Triangles around `c` from rim point `from` (at `fromAngle`) sweeping to rim point `to`.
    void Fan(const Point& c, float fromAngle, float sweep, SDL_FPoint from, SDL_FPoint to);
    void Disc(const Point& c);
    int Vertex(float x, float y, SDL_Color c);

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace render
