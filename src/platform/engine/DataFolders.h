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
    // The interface languages' catalogues, <folder>/<lang>/LC_MESSAGES/tallyhop-slate.mo: the
    // installed share/locale beside an installed program, else locale/ among what the build made.
    static std::filesystem::path Catalogues();
    // Whether the platform keeps the writable folder itself, whole between two frames (the
    // browser page copies it to its own store after a frame), rather than file by file.
    static bool KeptBetweenFrames();
    // The writable folder as text, with no trailing separator; files are named by appending "/name".
    static std::string PersistentDataPath();

    // The per-user data folder of the XDG base directories, named by the app's id:
    // $XDG_DATA_HOME/org.tallyhop.Slate, else ~/.local/share/org.tallyhop.Slate. Not created
    // here; empty without a home folder.
    static std::filesystem::path UserData();
    // The user's pictures folder: XDG_PICTURES_DIR from the environment, else from
    // $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs), else ~/Pictures. Not created
    // here; empty without a home folder.
    static std::filesystem::path Pictures();

    // Whether `inner` is `outer` or lies inside it (symbolic links followed).
    static bool Inside(const std::filesystem::path& inner, const std::filesystem::path& outer);
    // Whether two folders are the same or one lies inside the other.
    static bool Overlap(const std::filesystem::path& a, const std::filesystem::path& b);
    // IOError naming both when the writable folder and the assets overlap: uninstalling must
    // never take the child's drawings along, nor an asset pass for a downloaded copy.
    static void CheckApart();
};

}  // namespace engine
