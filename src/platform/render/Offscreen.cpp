/*
 * Draws engine scenes into a block of memory and writes such pictures as PNG files. Capture has
 * Resize build a surface over the image's own bytes, a software renderer on that surface and a
 * scene renderer on top, and keeps all three until the screen size changes. They depend on each
 * other in that order, so they are taken down in reverse.
 */
#include "platform/render/Offscreen.h"

#include <SDL.h>

#include <string>

#include "platform/engine/DurableFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/render/SceneRenderer.h"
#include "platform/services/ImageEncoder.h"

namespace render {

std::array<uint8_t, 4> Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw engine::IndexOutOfRangeError("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                           ") of a " + std::to_string(width) + "x" + std::to_string(height) +
                                           " image");
    // Four bytes a pixel, row by row: (3, 2) in an image 10 wide starts at (2 * 10 + 3) * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Offscreen::Offscreen() = default;

Offscreen::~Offscreen() {
    // The scene renderer destroys its textures through sdl_, and sdl_ paints on surface_, so each
    // goes before what it uses.
    scene_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Offscreen::Resize(int width, int height) {
    if (surface_ && surface_->w == width && surface_->h == height) return;
    scene_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    sdl_ = nullptr;
    // The renderer paints straight into the image's pixels: no second copy, no read-back.
    image_.width = width;
    image_.height = height;
    // The surface borrows this buffer, so it is sized before the surface is made and must not be
    // reallocated while the surface lives.
    image_.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    surface_ = SDL_CreateRGBSurfaceWithFormatFrom(image_.rgba.data(), width, height, 32, width * 4,
                                                  SDL_PIXELFORMAT_RGBA32);
    if (!surface_)
        throw engine::IOError("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                              " picture surface: " + SDL_GetError());
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) throw engine::IOError(std::string("cannot make the software renderer: ") + SDL_GetError());
    scene_ = std::make_unique<SceneRenderer>(sdl_);
    scene_->KeepsPixels(true);  // the surface is ours: nothing touches it between captures
}

// The returned image is the one the next capture paints over; copy it to keep it.
const Image& Offscreen::Capture(engine::Engine& engine) {
    const int w = engine.screenWidth(), h = engine.screenHeight();
    if (w <= 0 || h <= 0)
        throw engine::IOError("cannot picture a screen of " + std::to_string(w) + "x" + std::to_string(h));
    Resize(w, h);
    scene_->Draw(engine);
    // SDL may hold drawing commands back in a batch; the flush makes sure they have reached the
    // image's bytes.
    if (SDL_RenderFlush(sdl_) != 0) throw engine::IOError(std::string("cannot draw the picture: ") + SDL_GetError());
    return image_;
}

void Offscreen::SavePng(const std::filesystem::path& path) const { SavePng(image_, path); }

void Offscreen::SavePng(const Image& image, const std::filesystem::path& path) {
    if (image.width <= 0 || image.height <= 0)
        throw engine::IOError("no picture to write to '" + path.string() + "'");
    const auto png = services::ImageEncoder::Png(image.width, image.height, image.rgba);
    try {
        engine::DurableFile::Replace(path, std::string(png.begin(), png.end()));
    } catch (const engine::IOError& e) {
        // Thrown again so that the message names the path.
        throw engine::IOError("cannot write '" + path.string() + "': " + e.what());
    }
}

// A capture at another screen size replaces the scene renderer, and references taken before it
// then dangle.
SceneRenderer& Offscreen::renderer() {
    if (!scene_) throw engine::InvalidOperationError("the offscreen renderer exists after the first capture");
    return *scene_;
}

}  // namespace render
