#include "platform/sdl/Desktop.h"

#include <cstdlib>

#include "platform/engine/DataFolders.h"
#include "platform/engine/PlatformLog.h"
#include "platform/sdl/SdlBackend.h"

namespace sdl {

std::unique_ptr<engine::Backend> Desktop::OpenWindow(int width, int height, bool fullscreen, std::string& error) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.fullscreen = fullscreen;
    return SdlBackend::Create(options, error);
}

#if defined(__linux__) && !defined(__ANDROID__)
namespace {
// Where earlier builds kept the data (SDL's folder for "Tallyhop", "Slate"), worked out
// without SDL, which would create it.
std::filesystem::path EarlierDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "Tallyhop/Slate";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/Tallyhop/Slate";
    return {};
}
}  // namespace

std::optional<std::filesystem::path> Desktop::PrefPath() {
    const auto folder = engine::DataFolders::UserData();
    if (folder.empty()) return std::nullopt;
    // A child's drawings made before the move to the XDG folder come along once.
    std::error_code ec;
    const auto earlier = EarlierDataFolder();
    if (!earlier.empty() && !std::filesystem::exists(folder, ec) && std::filesystem::is_directory(earlier, ec)) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        std::filesystem::rename(earlier, folder, ec);
        if (ec)
            engine::PlatformLog::Write("cannot move the data folder '" + earlier.string() + "' to '" +
                                       folder.string() + "': " + ec.message());
    }
    return folder;
}
#else
std::optional<std::filesystem::path> Desktop::PrefPath() { return SdlBackend::PrefPath(); }
#endif

}  // namespace sdl
