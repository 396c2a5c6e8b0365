#include "platform/sdl/Desktop.h"

#include "platform/sdl/SdlBackend.h"

namespace sdl {

std::unique_ptr<engine::Backend> Desktop::OpenWindow(int width, int height, bool fullscreen, std::string& error) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.fullscreen = fullscreen;
    return SdlBackend::Create(options, error);
}

std::optional<std::filesystem::path> Desktop::PrefPath() { return SdlBackend::PrefPath(); }

}  // namespace sdl
