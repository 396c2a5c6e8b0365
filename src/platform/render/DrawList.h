#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "platform/render/Damage.h"

namespace render {

// One frame's drawing, recorded before it is drawn, so that it can be compared with the frame
// before it and drawn again only where the two may differ.
class DrawList {
public:
    struct Command {
        enum class Kind : uint8_t { Clear, Fill, Copy };
        Kind kind = Kind::Copy;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_Color color{};         // the fill's colour, or the copy's colour and alpha mod
        uint64_t content = 0;      // what the texture shows: equal contents are equal pictures
        SDL_Texture* texture = nullptr;  // drawn from, never compared
        SDL_Rect src{};            // texels (the whole texture unless a part was asked for)
        SDL_FRect dst{};           // a fill's rectangle too

        bool Same(const Command& o) const;
        // The pixels it may touch (a pixel of margin round a fractional rectangle).
        SDL_Rect Bounds(int width, int height) const;
        // Drawn at another size than its texels: clipping it would sample them differently.
        bool Scaled() const;
    };

    // A content key for pictures known by name (art, text): the same name, the same picture.
    static uint64_t NameKey(std::string_view kind, std::string_view name);

    void Reset() { commands_.clear(); }
    void Clear(SDL_Color c);
    void Fill(const SDL_Rect& r, SDL_Color c);  // blended unless opaque
    // A copy with the texture's colour, alpha mod and blend mode as they are set now; null
    // `src` is the whole texture.
    void Copy(SDL_Texture* texture, uint64_t content, const SDL_Rect* src, const SDL_FRect& dst);
    const std::vector<Command>& commands() const { return commands_; }
    void Swap(DrawList& other) { commands_.swap(other.commands_); }

    // Adds to `damage` every pixel this list may show differently from `before`: the old and
    // new bounds of each command that differs (matched in place when both have as many,
    // else after the common start and before the common end).
    void Diff(const DrawList& before, Damage& damage) const;
    // Adds the whole bounds of each scaled copy that meets the damage, until none is cut.
    void Widen(Damage& damage) const;
    // The last command before `end` that paints every pixel of `r` without looking at what
    // is under it (a clear, an opaque fill, a copy without blending at whole pixels), else 0:
    // what comes before it cannot show there.
    size_t LastCover(const SDL_Rect& r, size_t end) const;
    // The last translucent fill over the whole picture (a dimming overlay) with something
    // under it, else SIZE_MAX.
    size_t Dimmer(int width, int height) const;

private:
    std::vector<Command> commands_;
};

}  // namespace render
