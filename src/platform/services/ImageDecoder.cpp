#include "platform/services/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace services {
namespace {

SDL_RWops* Open(const std::vector<uint8_t>& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

bool ImageDecoder::IsPngOrJpeg(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    SDL_RWops* rw = Open(bytes);
    if (!rw) return false;
    const bool known = IMG_isPNG(rw) || IMG_isJPG(rw);
    SDL_RWclose(rw);
    return known;
}

ui::TextureRef ImageDecoder::Decode(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (!IsPngOrJpeg(bytes)) return nullptr;
    SDL_Surface* loaded = IMG_Load_RW(Open(bytes), 1);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return nullptr;
    auto texture = std::make_shared<ui::Texture>();
    texture->name = name;
    texture->width = rgba->w;
    texture->height = rgba->h;
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    texture->rgba.resize(row * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->rgba.data() + row * static_cast<size_t>(y),
                    src + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y), row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return texture;
}

}  // namespace services
