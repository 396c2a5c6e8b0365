#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

namespace render {

// Label text as white textures (tinted when drawn), one per text, pixel size and box.
// A text with a Devanagari letter in it is drawn whole with the Devanagari face (Lohit
// Devanagari, which carries ASCII and the punctuation the interface uses too), shaped by
// HarfBuzz as Devanagari; every other text with DejaVu Sans. Each face is "Fonts/<file>" of
// the app's assets when shipped, else the system's; without it, that face's texts are not
// drawn and one log line names the files tried (the Devanagari face falls back to DejaVu Sans).
class TextCache {
public:
    enum class Face { Latin, Devanagari };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    // The text at the largest size from pixelSize down to MIN_FIT of it that fits the box, on
    // one line or wrapped at its width; where none fits, at that smallest size, wrapped. Null
    // texture when there is no font or the text is empty.
    Text Fit(const std::string& text, int pixelSize, int boxWidth, int boxHeight);
    // Drops texts not asked for since the last call (once a frame).
    void Sweep();
    void Forget();
    bool hasFont();

    // The smallest share of its own size a label is shrunk to.
    static constexpr float MIN_FIT = 0.6f;

    // The face a text is drawn with.
    static Face FaceFor(std::string_view utf8);
    // The font file of a face: the one chosen with UseFontFile, else the asset, else the system's.
    static std::optional<std::filesystem::path> FindFont(Face face = Face::Latin);
    // Chooses a face's font file for caches made from now on; an empty path restores the search.
    static void UseFontFile(const std::filesystem::path& file, Face face = Face::Latin);
    // Sets a font opened outside the cache up as the cache does for that face (its script).
    static void Prepare(TTF_Font* font, Face face);

private:
    TTF_Font* Font(int pixelSize, Face face);
    const std::optional<std::filesystem::path>& FileOf(Face face);
    static SDL_Surface* Draw(const std::string& text, TTF_Font* font, int wrapWidth);

    struct Entry {
        Text text;
        bool used = true;
    };
    SDL_Renderer* renderer_;
    bool ttfStarted_ = false;
    std::map<Face, std::optional<std::filesystem::path>> files_;  // looked up once, at first use
    std::map<std::pair<Face, int>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int, int>, Entry> texts_;
};

}  // namespace render
