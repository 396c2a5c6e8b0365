/*
 * Turns label text into textures and keeps them while they are still asked for. Fit picks a face
 * from the text's bytes, tries font sizes downwards until the drawing suits the box, and stores
 * the texture; Sweep later drops entries that Fit has not touched. Each cache looks a face's file
 * up once and holds its opened fonts until it is destroyed, while the files chosen with
 * UseFontFile are shared by all caches behind a mutex.
 */
#include "platform/render/TextCache.h"

#include <algorithm>
#include <mutex>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/Resources.h"

namespace render {
namespace {
struct FaceFiles {
    const char* system;
    const char* asset;
};
FaceFiles FilesOf(TextCache::Face face) {
    if (face == TextCache::Face::Devanagari)
        return {"/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf", "Fonts/Lohit-Devanagari.ttf"};
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Fonts/DejaVuSans.ttf"};
}
std::mutex g_fontMutex;
std::map<TextCache::Face, std::filesystem::path> g_chosenFont;

// Returns a copy, so the lock is released before the caller touches the disk; empty means no file
// was chosen.
std::string Chosen(TextCache::Face face) {
    std::lock_guard lock(g_fontMutex);
    const auto it = g_chosenFont.find(face);
    return it == g_chosenFont.end() ? std::string() : it->second.string();
}
}  // namespace

void TextCache::UseFontFile(const std::filesystem::path& file, Face face) {
    std::lock_guard lock(g_fontMutex);
    if (file.empty())
        g_chosenFont.erase(face);
    else
        g_chosenFont[face] = file;
}

TextCache::Face TextCache::FaceFor(std::string_view utf8) {
    // Devanagari (U+0900-097F) and Devanagari Extended (U+A8E0-A8FF) are three bytes in UTF-8:
    // E0 A4/A5 xx and EA A3 A0-BF.
    for (size_t i = 0; i + 2 < utf8.size(); ++i) {
        // Where char is signed, bytes from 0x80 up are negative and would never equal constants
        // such as 0xE0.
        const auto b0 = static_cast<unsigned char>(utf8[i]), b1 = static_cast<unsigned char>(utf8[i + 1]),
                   b2 = static_cast<unsigned char>(utf8[i + 2]);
        // U+0915 is E0 A4 95 and matches; U+A8DF is EA A3 9F, just below the extended block, and
        // does not.
        if ((b0 == 0xE0 && (b1 == 0xA4 || b1 == 0xA5)) || (b0 == 0xEA && b1 == 0xA3 && b2 >= 0xA0))
            return Face::Devanagari;
    }
    return Face::Latin;
}

void TextCache::Prepare(TTF_Font* font, Face face) {
    // Without the script HarfBuzz shapes Devanagari as any text: no conjuncts, and the i-matra
    // stays after its consonant instead of before it.
    if (face == Face::Devanagari && TTF_SetFontScriptName(font, "Deva") != 0)
        engine::PlatformLog::Warn(std::string("cannot shape Devanagari: ") + TTF_GetError());
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        engine::PlatformLog::Warn(std::string("cannot start the font library: ") + TTF_GetError());
}

TextCache::~TextCache() {
    // Textures belong to the renderer, so the cache must be destroyed before it. Fonts are closed
    // before TTF_Quit.
    Forget();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

std::optional<std::filesystem::path> TextCache::FindFont(Face face) {
    // A chosen file that is missing ends the search: neither the asset nor the system font stands
    // in for it.
    if (const std::string chosen = Chosen(face); !chosen.empty()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(chosen, ec)) return std::filesystem::path(chosen);
        return std::nullopt;
    }
    const FaceFiles files = FilesOf(face);
    if (auto p = engine::Resources::Resolve(files.asset)) return p;
    std::error_code ec;
    if (std::filesystem::is_regular_file(files.system, ec)) return std::filesystem::path(files.system);
    return std::nullopt;
}

const std::optional<std::filesystem::path>& TextCache::FileOf(Face face) {
    // An entry without a path counts as found too, so a missing font is searched for and logged
    // once per cache.
    if (auto it = files_.find(face); it != files_.end()) return it->second;
    auto& file = files_[face] = FindFont(face);
    if (!file) {
        const FaceFiles files = FilesOf(face);
        const std::string chosen = Chosen(face);
        const std::string tried =
            chosen.empty() ? std::string("assets/") + files.asset + " or " + files.system : chosen;
        engine::PlatformLog::Warn(
            "font not found: " + tried +
            (face == Face::Latin ? "; labels are drawn as plain bars" : "; Devanagari is drawn with the Latin font"));
    }
    return file;
}

bool TextCache::hasFont() { return ttfStarted_ && FileOf(Face::Latin); }

TTF_Font* TextCache::Font(int pixelSize, Face face) {
    if (!ttfStarted_) return nullptr;
    // The face is switched before the key is made, so both scripts then share one opened font per
    // size.
    if (face == Face::Devanagari && !FileOf(face)) face = Face::Latin;
    if (!FileOf(face)) return nullptr;
    const auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string file = FileOf(face)->string();
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f) {
        engine::PlatformLog::Warn("cannot open the font '" + file + "': " + TTF_GetError());
        // Forgetting the path stops later calls from opening the file again. The retry below ends
        // because Latin has no further fallback.
        files_[face].reset();
        return face == Face::Devanagari ? Font(pixelSize, Face::Latin) : nullptr;
    }
    Prepare(f, face);
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);  // wrapped lines centred, as one line is
    fonts_[key] = f;
    return f;
}

// A wrapWidth of 0 draws one line. The caller frees the surface.
SDL_Surface* TextCache::Draw(const std::string& text, TTF_Font* font, int wrapWidth) {
    const SDL_Color white{255, 255, 255, 255};
    return wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth))
                         : TTF_RenderUTF8_Blended(font, text.c_str(), white);
}

TextCache::Text TextCache::Fit(const std::string& text, int pixelSize, int boxWidth, int boxHeight) {
    if (text.empty() || pixelSize <= 0) return {};
    // The box is part of the key because the same text may settle at another size in another box.
    const auto key = std::make_tuple(text, pixelSize, boxWidth, boxHeight);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = true;
        return it->second.text;
    }
    const Face face = FaceFor(text);
    // For pixelSize 50 the smallest size is 30 and the step 3, giving 50, 47, 44, 41, 38, 35, 32,
    // 30: the last step is clamped from 29, so the loop reaches the smallest size exactly and
    // ends.
    const int smallest = std::max(1, static_cast<int>(static_cast<float>(pixelSize) * MIN_FIT + 0.5f));
    const int step = std::max(1, pixelSize / 16);
    SDL_Surface* surface = nullptr;
    for (int px = pixelSize;; px = std::max(smallest, px - step)) {
        TTF_Font* font = Font(px, face);
        if (!font) return {};
        int w = 0, h = 0;
        const bool oneLine = TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w <= boxWidth;
        if (surface) SDL_FreeSurface(surface);
        surface = Draw(text, font, oneLine ? 0 : boxWidth);
        // One line that is narrow enough wins at once; a wrapped try must fit in both directions
        // unless no smaller size is left.
        if (oneLine || px == smallest || (surface && surface->w <= boxWidth && surface->h <= boxHeight)) break;
    }
    Text t;
    if (surface) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        t.width = surface->w;
        t.height = surface->h;
        SDL_FreeSurface(surface);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    // A failed drawing is stored as well, with a null texture, so it is not repeated on every
    // call.
    texts_[key] = {t, true};
    return t;
}

void TextCache::Sweep() {
    // Clearing the mark gives an entry until the next Sweep to be asked for again. One made by Fit
    // therefore survives the first Sweep and goes at the second if unused between them.
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.used) {
            if (it->second.text.texture) SDL_DestroyTexture(it->second.text.texture);
            it = texts_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

// Only the textures go; fonts and file paths stay, so Fit can draw the texts anew.
void TextCache::Forget() {
    for (auto& [key, e] : texts_)
        if (e.text.texture) SDL_DestroyTexture(e.text.texture);
    texts_.clear();
}

}  // namespace render
