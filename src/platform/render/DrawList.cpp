/*
 * Records a frame as a list of clear, fill and copy commands and answers questions about that list
 * without drawing anything. Diff turns the differences from an earlier list into damage, and Widen
 * then grows that damage to take in whole scaled copies, so it has to run after Diff. LastCover
 * and Dimmer search from the top of the list downwards to find what need not be painted. Both
 * treat command 0 as the bottom of the picture.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {
namespace {
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

bool DrawList::Command::Same(const Command& o) const {
    return kind == o.kind && blend == o.blend && SameColor(color, o.color) && content == o.content &&
           src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h && dst.x == o.dst.x &&
           dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h;
}

// The margin is added at whole coordinates too: x = 10, w = 4 gives 9 to 15, and x = 10.5 gives 9
// to 16.
SDL_Rect DrawList::Command::Bounds(int width, int height) const {
    if (kind == Kind::Clear) return {0, 0, width, height};
    const int x0 = static_cast<int>(std::floor(dst.x)) - 1, y0 = static_cast<int>(std::floor(dst.y)) - 1;
    const int x1 = static_cast<int>(std::ceil(dst.x + dst.w)) + 1, y1 = static_cast<int>(std::ceil(dst.y + dst.h)) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool DrawList::Command::Scaled() const {
    return kind == Kind::Copy && (dst.w != static_cast<float>(src.w) || dst.h != static_cast<float>(src.h));
}

// The separator after each part keeps ("ab", "c") and ("a", "bc") from hashing the same bytes.
uint64_t DrawList::NameKey(std::string_view kind, std::string_view name) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    auto add = [&](std::string_view s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull;  // a separator no text byte is
    };
    add(kind);
    add(name);
    return h;
}

void DrawList::Clear(SDL_Color c) {
    Command cmd;
    cmd.kind = Command::Kind::Clear;
    cmd.color = c;
    commands_.push_back(cmd);
}

void DrawList::Fill(const SDL_Rect& r, SDL_Color c) {
    Command cmd;
    cmd.kind = Command::Kind::Fill;
    cmd.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    cmd.color = c;
    cmd.dst = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
    commands_.push_back(cmd);
}

void DrawList::Copy(SDL_Texture* texture, uint64_t content, const SDL_Rect* src, const SDL_FRect& dst) {
    if (!texture) return;
    Command cmd;
    cmd.texture = texture;
    cmd.content = content;
    cmd.dst = dst;
    if (src) {
        cmd.src = *src;
    } else {
        SDL_QueryTexture(texture, nullptr, nullptr, &cmd.src.w, &cmd.src.h);
    }
    // One texture may be recorded several times with different tints, so the mods are read now,
    // while they are those meant for this copy.
    SDL_GetTextureColorMod(texture, &cmd.color.r, &cmd.color.g, &cmd.color.b);
    SDL_GetTextureAlphaMod(texture, &cmd.color.a);
    SDL_GetTextureBlendMode(texture, &cmd.blend);
    commands_.push_back(cmd);
}

void DrawList::Diff(const DrawList& before, Damage& damage) const {
    const auto& a = before.commands_;
    const auto& b = commands_;
    const int w = damage.width(), h = damage.height();
    if (a.size() == b.size()) {
        for (size_t i = 0; i < b.size(); ++i)
            if (!a[i].Same(b[i])) {
                damage.Add(a[i].Bounds(w, h));
                damage.Add(b[i].Bounds(w, h));
            }
        return;
    }
    // Going from A B C D to A B X C D gives head = 2 and tail = 2, so only X is damaged; matching
    // by position would also damage C and D.
    size_t head = 0;
    while (head < std::min(a.size(), b.size()) && a[head].Same(b[head])) ++head;
    // Taking `head` off the limit keeps a command from counting in both the start and the end, as
    // when A A becomes A A A.
    size_t tail = 0;
    while (tail < std::min(a.size(), b.size()) - head && a[a.size() - 1 - tail].Same(b[b.size() - 1 - tail])) ++tail;
    for (size_t i = head; i < a.size() - tail; ++i) damage.Add(a[i].Bounds(w, h));
    for (size_t i = head; i < b.size() - tail; ++i) damage.Add(b[i].Bounds(w, h));
}

void DrawList::Widen(Damage& damage) const {
    const int w = damage.width(), h = damage.height();
    std::vector<SDL_Rect> scaled;
    for (const auto& c : commands_)
        if (c.Scaled()) scaled.push_back(c.Bounds(w, h));
    std::vector<bool> added(scaled.size(), false);
    // Adding one copy's bounds may make the damage reach another, so the passes repeat until one
    // adds nothing. Each copy is added once at most, which ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < scaled.size(); ++i)
            if (!added[i] && damage.Meets(scaled[i])) {
                damage.Add(scaled[i]);
                added[i] = grew = true;
            }
    }
}

size_t DrawList::LastCover(const SDL_Rect& r, size_t end) const {
    // The test comes before the decrement, so index 1 is the last one looked at and 0 is left as
    // the answer when nothing covers.
    for (size_t i = std::min(end, commands_.size()); i-- > 1;) {
        const auto& c = commands_[i];
        if (c.kind == Command::Kind::Clear) return i;
        // A fractional edge would leave its border pixels partly painted, so such a copy does not
        // count as a cover.
        const bool whole = c.dst.x == std::floor(c.dst.x) && c.dst.y == std::floor(c.dst.y) &&
                           c.dst.w == std::floor(c.dst.w) && c.dst.h == std::floor(c.dst.h);
        const bool paints = c.kind == Command::Kind::Fill ? c.color.a == 255 : c.blend == SDL_BLENDMODE_NONE && !c.Scaled();
        if (whole && paints && c.dst.x <= static_cast<float>(r.x) && c.dst.y <= static_cast<float>(r.y) &&
            c.dst.x + c.dst.w >= static_cast<float>(r.x + r.w) && c.dst.y + c.dst.h >= static_cast<float>(r.y + r.h))
            return i;
    }
    return 0;
}

size_t DrawList::Dimmer(int width, int height) const {
    // Index 0 is not tried, as nothing lies under it to be dimmed.
    for (size_t i = commands_.size(); i-- > 1;) {
        const auto& c = commands_[i];
        if (c.kind == Command::Kind::Fill && c.color.a < 255 && c.dst.x <= 0 && c.dst.y <= 0 &&
            c.dst.x + c.dst.w >= static_cast<float>(width) && c.dst.y + c.dst.h >= static_cast<float>(height))
            return i;
    }
    return SIZE_MAX;
}

}  // namespace render
