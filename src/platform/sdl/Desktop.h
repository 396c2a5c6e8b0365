#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Backend.h"

namespace sdl {

// What the program needs of the desktop backend, without SDL's headers.
class Desktop {
public:
    // The window backend, or null with `error` saying why (no display, no renderer).
    static std::unique_ptr<engine::Backend> OpenWindow(int width, int height, bool fullscreen, std::string& error);
    // The per-user folder for the app's writable data, or none: on Linux the XDG data folder
    // (engine::DataFolders::UserData), elsewhere SDL's.
    static std::optional<std::filesystem::path> PrefPath();
};

}  // namespace sdl
