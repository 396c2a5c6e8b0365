#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

namespace render {

// Label text as white textures (tinted when drawn), one per text, pixel size and wrap width.
// The font is "Fonts/DejaVuSans.ttf" of the app's assets when shipped, else the system's
// DejaVu Sans; without either, labels are not drawn and one log line names the files tried.
class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    // Null texture when there is no font or the text is empty.
    Text Get(const std::string& text, int pixelSize, int wrapWidth);
    // Drops texts not asked for since the last call (once a frame).
    void Sweep();
    void Forget();
    bool hasFont();

    // The font file used: the one chosen with UseFontFile, else the asset, else the system's.
    static std::optional<std::filesystem::path> FindFont();
    // Chooses the font file for caches made from now on; an empty path restores the search.
    static void UseFontFile(const std::filesystem::path& file);

private:
    TTF_Font* Font(int pixelSize);

    struct Entry {
        Text text;
        bool used = true;
    };
    SDL_Renderer* renderer_;
    bool ttfStarted_ = false;
    bool fontLooked_ = false;
    std::optional<std::filesystem::path> fontFile_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int>, Entry> texts_;
};

}  // namespace render
