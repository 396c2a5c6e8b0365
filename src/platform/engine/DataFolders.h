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
    // The user's pictures folder: XDG_PICTURES_DIR, else ~/Pictures (not created here).
    static std::filesystem::path Pictures();
    // Where a damaged `file` is moved aside: "<file>.damaged", else the first free
    // "<file>.damaged.N"; a name that exists is never given.
    static std::filesystem::path FreeAsidePath(const std::filesystem::path& file);
};

}  // namespace engine
