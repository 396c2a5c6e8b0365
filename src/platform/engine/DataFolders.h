#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The writable per-user data folder and the read-only app data folder (the assets).
class DataFolders {
public:
    static std::filesystem::path Writable();
    static void SetWritable(const std::filesystem::path& dir);  // created when missing
    static std::filesystem::path ReadOnly();
    static void SetReadOnly(const std::filesystem::path& dir);
    // Resources made at build time (the database image), searched after ReadOnly(); empty
    // when the build made none.
    static std::filesystem::path GeneratedResources();
    static void SetGeneratedResources(const std::filesystem::path& dir);
    // The writable folder as text, with no trailing separator; files are named by appending "/name".
    static std::string PersistentDataPath();

    // The per-user data folder of the XDG base directories: $XDG_DATA_HOME/tallyhop-slate, else
    // ~/.local/share/tallyhop-slate. Not created here; empty without a home folder.
    static std::filesystem::path UserData();
    // The user's pictures folder: XDG_PICTURES_DIR from the environment, else from
    // $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else ~/Pictures. Not created
    // here; empty without a home folder.
    static std::filesystem::path Pictures();
};

}  // namespace engine
