#include "platform/sdl/Desktop.h"

#include "platform/engine/DataFolderMove.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Translation.h"
#include "platform/sdl/SdlBackend.h"

namespace sdl {

std::unique_ptr<engine::Backend> Desktop::OpenWindow(int width, int height, bool fullscreen, std::string& error) {
    WindowOptions options;
    options.title = engine::Tr("Tallyhop Slate");
    options.width = width;
    options.height = height;
    options.fullscreen = fullscreen;
    return SdlBackend::Create(options, error);
}

#if defined(__linux__) && !defined(__ANDROID__)
std::optional<std::filesystem::path> Desktop::PrefPath() {
    const auto folder = engine::DataFolders::UserData();
    if (folder.empty()) return std::nullopt;
    // A child's drawings made by an earlier version come along once.
    engine::DataFolderMove::Once(folder, engine::DataFolderMove::EarlierFolders(), engine::DataFolders::ReadOnly());
    return folder;
}
#elif defined(__EMSCRIPTEN__)
// The page keeps this folder in the browser's IndexedDB (src/platform/web/pre.js mounts it).
std::optional<std::filesystem::path> Desktop::PrefPath() { return std::filesystem::path("/data"); }
#else
std::optional<std::filesystem::path> Desktop::PrefPath() { return SdlBackend::PrefPath(); }
#endif

}  // namespace sdl
