#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {
class Engine;
}

namespace render {

class SceneRenderer;

// RGBA pixels, 8 bits per channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    // The pixel at (x, y), origin top left: {r, g, b, a}.
    std::array<uint8_t, 4> At(int x, int y) const;
};

// Pictures of the engine's scenes without a display: the scene renderer on SDL's software
// renderer over a surface of the engine's screen size. Keep one for a run so its caches last.
class Offscreen {
public:
    Offscreen();
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    // Renders the current state of `engine` and returns it; throws engine::IOError when SDL
    // cannot make the surface or the renderer.
    const Image& Capture(engine::Engine& engine);
    const Image& last() const { return image_; }
    // Writes the last capture as PNG; throws engine::IOError (with the path) on failure.
    void SavePng(const std::filesystem::path& path) const;
    static void SavePng(const Image& image, const std::filesystem::path& path);

    SceneRenderer& renderer();  // throws engine::InvalidOperationError before the first capture

private:
    void Resize(int width, int height);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    Image image_;
};

}  // namespace render
