#pragma once
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace render {

// The part of a picture that has to be painted again, as a grid of square tiles of `kTile`
// pixels: coarse enough to stay cheap, fine enough that a thin scribble across the screen
// damages only the tiles it passes through.
class Damage {
public:
    static constexpr int kTile = 32;

    Damage() = default;
    Damage(int width, int height);  // nothing damaged

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const;
    size_t tiles() const;  // damaged tiles
    size_t gridTiles() const { return static_cast<size_t>(cols_) * static_cast<size_t>(rows_); }

    // Pixels [x0, x1) x [y0, y1), clipped to the picture.
    void Add(int x0, int y0, int x1, int y1);
    void Add(const SDL_Rect& r) { Add(r.x, r.y, r.x + r.w, r.y + r.h); }
    // Another damage of the same picture size (else engine::ArgumentError).
    void Add(const Damage& other);
    void AddAll();
    bool Meets(const SDL_Rect& r) const;

    // The damaged tiles as disjoint rectangles (clipped to the picture): each row's runs of
    // tiles, and runs that repeat on the rows below merged into one.
    std::vector<SDL_Rect> Rects() const;

private:
    bool At(int col, int row) const;

    int width_ = 0, height_ = 0, cols_ = 0, rows_ = 0;
    std::vector<uint64_t> bits_;
};

}  // namespace render
