#pragma once
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Brings the data folder of an earlier version over to today's, once. Earlier installs could
// share one folder between the child's data and the program's assets; what an install put
// there is set aside rather than moved along, so the cache lookup never mistakes it for a
// downloaded copy.
class DataFolderMove {
public:
    // Where the set-aside asset copies go, inside the new data folder.
    static constexpr const char* SET_ASIDE = "Set aside from an earlier install";

    // The top-level names an install puts into the asset folder.
    static std::span<const std::string> AssetNames();
    // The data folders of earlier versions, newest first ($XDG_DATA_HOME/tallyhop-slate and
    // $XDG_DATA_HOME/Tallyhop/Slate, else below ~/.local/share); empty without a home folder.
    static std::vector<std::filesystem::path> EarlierFolders();

    // When `target` does not exist, the first folder of `earlier` that does is moved into it.
    // An earlier folder that holds `assets` (or lies inside it) keeps the asset entries and
    // gives up the rest. From any other, the asset entries go into SET_ASIDE, except a JSON
    // document that differs from the installed one: that is a downloaded copy, and stays.
    // The move is made in "<target>.part" and renamed at the end, so one cut short goes on at
    // the next start. Returns whether anything was moved; IOError when a step fails.
    static bool Once(const std::filesystem::path& target, const std::vector<std::filesystem::path>& earlier,
                     const std::filesystem::path& assets);
};

}  // namespace engine
