#include "platform/render/TextCache.h"

#include <mutex>

#include "platform/engine/PlatformLog.h"
#include "platform/engine/Resources.h"

namespace render {
namespace {
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kAssetFont = "Fonts/DejaVuSans.ttf";
std::mutex g_fontMutex;
std::filesystem::path g_chosenFont;
}  // namespace

void TextCache::UseFontFile(const std::filesystem::path& file) {
    std::lock_guard lock(g_fontMutex);
    g_chosenFont = file;
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_Init() == 0)
        ttfStarted_ = true;
    else
        engine::PlatformLog::Warn(std::string("cannot start the font library: ") + TTF_GetError());
}

TextCache::~TextCache() {
    Forget();
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

std::optional<std::filesystem::path> TextCache::FindFont() {
    {
        std::lock_guard lock(g_fontMutex);
        if (!g_chosenFont.empty()) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(g_chosenFont, ec)) return g_chosenFont;
            return std::nullopt;
        }
    }
    if (auto p = engine::Resources::Resolve(kAssetFont)) return p;
    std::error_code ec;
    if (std::filesystem::is_regular_file(kSystemFont, ec)) return std::filesystem::path(kSystemFont);
    return std::nullopt;
}

bool TextCache::hasFont() {
    if (!fontLooked_) {
        fontLooked_ = true;
        fontFile_ = FindFont();
        if (!fontFile_) {
            std::string tried;
            {
                std::lock_guard lock(g_fontMutex);
                tried = g_chosenFont.empty() ? std::string("assets/") + kAssetFont + " or " + kSystemFont
                                             : g_chosenFont.string();
            }
            engine::PlatformLog::Warn("font not found: " + tried + "; labels are drawn as plain bars");
        }
    }
    return ttfStarted_ && fontFile_;
}

TTF_Font* TextCache::Font(int pixelSize) {
    if (!hasFont()) return nullptr;
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_->string().c_str(), pixelSize);
    if (!f) {
        engine::PlatformLog::Warn("cannot open the font '" + fontFile_->string() + "': " + TTF_GetError());
        fontFile_.reset();
        return nullptr;
    }
    fonts_[pixelSize] = f;
    return f;
}

TextCache::Text TextCache::Get(const std::string& text, int pixelSize, int wrapWidth) {
    if (text.empty() || pixelSize <= 0) return {};
    const auto key = std::make_tuple(text, pixelSize, wrapWidth);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.used = true;
        return it->second.text;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return {};
    SDL_Surface* surface = wrapWidth > 0
                               ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                                static_cast<Uint32>(wrapWidth))
                               : TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    Text t;
    if (surface) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        t.width = surface->w;
        t.height = surface->h;
        SDL_FreeSurface(surface);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    }
    texts_[key] = {t, true};
    return t;
}

void TextCache::Sweep() {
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

void TextCache::Forget() {
    for (auto& [key, e] : texts_)
        if (e.text.texture) SDL_DestroyTexture(e.text.texture);
    texts_.clear();
}

}  // namespace render
