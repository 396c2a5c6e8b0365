/*
 * Keeps one bit per tile of a picture, set once something in that tile has to be painted again.
 * The Add overloads set bits and nothing here clears one, so a new frame starts with a new object.
 * Meets and Rects read the bits back through At, and Rects trims the tiles that reach past the
 * right or bottom edge.
 */
#include "platform/render/Damage.h"

#include <algorithm>
#include <bit>
#include <string>

#include "platform/engine/Errors.h"

namespace render {

// Both counts round up: 33 pixels give (33 + 31) / 32 = 2 columns. gridTiles() reads cols_ and
// rows_, so they must stay declared before bits_.
Damage::Damage(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), cols_((width_ + kTile - 1) / kTile),
      rows_((height_ + kTile - 1) / kTile), bits_((gridTiles() + 63) / 64, 0) {}

bool Damage::empty() const {
    return std::all_of(bits_.begin(), bits_.end(), [](uint64_t b) { return b == 0; });
}

size_t Damage::tiles() const {
    size_t n = 0;
    for (uint64_t b : bits_) n += static_cast<size_t>(std::popcount(b));
    return n;
}

// Tiles are numbered row by row: with 10 columns, column 4 of row 7 is tile 74, bit 10 of word 1.
// There is no range check, so callers stay inside the grid.
bool Damage::At(int col, int row) const {
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
    return (bits_[i / 64] >> (i % 64)) & 1u;
}

void Damage::Add(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0) return;
    // The ends are exclusive: x1 = 32 gives (32 - 1) / 32 = 0, so column 1 stays clear.
    const int c0 = x0 / kTile, c1 = (x1 - 1) / kTile, r0 = y0 / kTile, r1 = (y1 - 1) / kTile;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const size_t i = static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
            bits_[i / 64] |= uint64_t{1} << (i % 64);
        }
}

void Damage::Add(const Damage& other) {
    if (other.width_ != width_ || other.height_ != height_)
        throw engine::ArgumentError("a damage of " + std::to_string(other.width_) + "x" +
                                    std::to_string(other.height_) + " cannot join one of " +
                                    std::to_string(width_) + "x" + std::to_string(height_));
    // Equal sizes mean equal grids, so both have the same number of words.
    for (size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
}

void Damage::AddAll() { Add(0, 0, width_, height_); }

// Answers by tile, so it may say true for a rectangle that merely shares a tile with the damage.
bool Damage::Meets(const SDL_Rect& r) const {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, width_), y1 = std::min(r.y + r.h, height_);
    if (x1 <= x0 || y1 <= y0) return false;
    for (int row = y0 / kTile; row <= (y1 - 1) / kTile; ++row)
        for (int col = x0 / kTile; col <= (x1 - 1) / kTile; ++col)
            if (At(col, row)) return true;
    return false;
}

std::vector<SDL_Rect> Damage::Rects() const {
    std::vector<SDL_Rect> done;
    std::vector<SDL_Rect> open;  // runs of the row above, still growing downwards
    for (int row = 0; row < rows_; ++row) {
        std::vector<SDL_Rect> runs;
        for (int col = 0; col < cols_;) {
            if (!At(col, row)) {
                ++col;
                continue;
            }
            const int first = col;
            while (col < cols_ && At(col, row)) ++col;
            // In a picture 70 wide, a run in column 2 starts at 64 and is min(96, 70) - 64 = 6
            // wide.
            runs.push_back({first * kTile, row * kTile, std::min(col * kTile, width_) - first * kTile, 0});
        }
        const int h = std::min((row + 1) * kTile, height_) - row * kTile;
        std::vector<SDL_Rect> next;
        for (auto& run : runs) {
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const SDL_Rect& o) { return o.x == run.x && o.w == run.w; });
            if (same != open.end()) {
                same->h += h;
                next.push_back(*same);
                open.erase(same);
            } else {
                run.h = h;
                next.push_back(run);
            }
        }
        // What is left in `open` found no equal run in this row, so it has stopped growing.
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

}  // namespace render
