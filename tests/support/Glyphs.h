#pragma once
// Whether a text's letters are in the font it is drawn with: in the font's character map, and
// drawn as something other than the font's missing-glyph box (.notdef).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/TextCache.h"

namespace testsupport {

inline std::vector<char32_t> CodePoints(const std::string& utf8) {
    char* out = SDL_iconv_string("UTF-32LE", "UTF-8", utf8.c_str(), utf8.size() + 1);
    if (!out) throw std::runtime_error("not UTF-8: " + utf8);
    std::vector<char32_t> cps;
    for (const char* p = out;; p += 4) {
        char32_t c = 0;
        std::memcpy(&c, p, 4);
        if (c == 0) break;
        cps.push_back(c);
    }
    SDL_free(out);
    return cps;
}

class GlyphCheck {
public:
    GlyphCheck() {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
        for (auto face : {render::TextCache::Face::Latin, render::TextCache::Face::Devanagari}) {
            const auto file = render::TextCache::FindFont(face);
            if (!file) throw std::runtime_error("no font for a face");
            TTF_Font* f = TTF_OpenFont(file->string().c_str(), 32);
            if (!f) throw std::runtime_error("cannot open " + file->string());
            render::TextCache::Prepare(f, face);
            fonts_.push_back({face, f, Bytes(f, 0xE000)});  // a private-use point: the .notdef box
        }
    }
    ~GlyphCheck() {
        for (auto& f : fonts_) TTF_CloseFont(f.font);
        TTF_Quit();
    }
    GlyphCheck(const GlyphCheck&) = delete;
    GlyphCheck& operator=(const GlyphCheck&) = delete;

    // "U+0915 (not in the map)", "U+2713 (drawn as the missing-glyph box)", one per letter that
    // lacks its glyph in the font the text is drawn with; controls (line breaks) are not drawn.
    std::vector<std::string> Missing(const std::string& text) const {
        const Font& f = FontOf(render::TextCache::FaceFor(text));
        std::vector<std::string> out;
        for (char32_t c : CodePoints(text)) {
            if (c < 0x20) continue;
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
            if (!TTF_GlyphIsProvided32(f.font, c))
                out.push_back(std::string(name) + " (not in the map)");
            else if (c != ' ' && Bytes(f.font, c) == f.notdef)
                out.push_back(std::string(name) + " (drawn as the missing-glyph box)");
        }
        return out;
    }

private:
    struct Font {
        render::TextCache::Face face;
        TTF_Font* font;
        std::vector<uint8_t> notdef;
    };
    const Font& FontOf(render::TextCache::Face face) const {
        for (const auto& f : fonts_)
            if (f.face == face) return f;
        throw std::logic_error("no such face");
    }
    // The glyph drawn alone: its size and its coverage, row by row.
    static std::vector<uint8_t> Bytes(TTF_Font* font, char32_t c) {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
        if (!s) return {};
        std::vector<uint8_t> out{static_cast<uint8_t>(s->w), static_cast<uint8_t>(s->h)};
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const uint32_t*>(s->pixels) + y * s->pitch / 4;
            for (int x = 0; x < s->w; ++x) out.push_back(static_cast<uint8_t>(row[x] >> s->format->Ashift));
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return out;
    }
    std::vector<Font> fonts_;
};

}  // namespace testsupport
