/*
 * Moves an earlier data folder to today's place through a staging folder, "<target>.part". Once
 * picks the first earlier folder it finds, brings its entries into the staging folder, sets copied
 * assets aside there and renames the result to the target as its last step. The target's existence
 * is thus the mark that the move is done, and a staging folder left behind is the sign to go on.
 * The helpers turn file system errors into IOError, which leaves the staging folder for the next
 * call.
 */
#include "platform/engine/DataFolderMove.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
const std::array<std::string, 8> kAssetNames = {"Categories.json",
                                                "ReadAlphabets.json",
                                                "SpellAlphabets.json",
                                                "WriteAlphabets.json",
                                                "Sounds",
                                                "data1.0",
                                                "data1.1",
                                                "database"};

bool IsAssetName(const fs::path& name) {
    for (const auto& n : kAssetNames)
        if (name == n) return true;
    return false;
}

std::optional<std::string> ReadAll(const fs::path& file, std::uintmax_t size) {
    std::ifstream in(file, std::ios::binary);
    std::string data(static_cast<size_t>(size), '\0');
    if (!in.read(data.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return data;
}

// Any doubt counts as different: a missing counterpart, a failed size query or a short read gives
// false, and SetAsideAssetCopies then leaves the JSON document where it is.
bool SameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::is_regular_file(a, ec) || !fs::is_regular_file(b, ec)) return false;
    const auto size = fs::file_size(a, ec);
    // Both checks of ec are needed, since the second file_size call overwrites the result of the
    // first.
    if (ec || size != fs::file_size(b, ec) || ec) return false;
    const auto x = ReadAll(a, size), y = ReadAll(b, size);
    return x && y && *x == *y;
}

void Rename(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) throw IOError("cannot move '" + from.string() + "' to '" + to.string() + "': " + ec.message());
}

void MakeFolder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw IOError("cannot create the folder '" + dir.string() + "': " + ec.message());
}

// Asset entries an install left in a folder it did not own: set aside, all but a downloaded
// catalogue (a JSON document other than the installed one).
int SetAsideAssetCopies(const fs::path& folder, const fs::path& assets) {
    int count = 0;
    for (const auto& name : kAssetNames) {
        const fs::path entry = folder / name;
        std::error_code ec;
        // symlink_status looks at the link itself, so a dangling link is not taken for a missing
        // entry.
        if (!fs::exists(fs::symlink_status(entry, ec))) continue;
        if (entry.extension() == ".json" && !SameBytes(entry, assets / name)) continue;
        MakeFolder(folder / DataFolderMove::SET_ASIDE);
        Rename(entry, folder / DataFolderMove::SET_ASIDE / name);
        ++count;
    }
    return count;
}
}  // namespace

std::span<const std::string> DataFolderMove::AssetNames() { return kAssetNames; }

std::vector<fs::path> DataFolderMove::EarlierFolders() {
    fs::path share;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        share = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        share = fs::path(home) / ".local/share";
    else
        return {};
    return {share / "tallyhop-slate", share / "Tallyhop/Slate"};
}

bool DataFolderMove::Once(const fs::path& target, const std::vector<fs::path>& earlier, const fs::path& assets) {
    std::error_code ec;
    if (target.empty() || fs::exists(target, ec)) return false;
    fs::path part = target;
    part += ".part";
    std::optional<fs::path> source;
    // The first existing folder wins; later ones in the list are left untouched.
    for (const auto& dir : earlier)
        if (fs::is_directory(dir, ec)) {
            source = dir;
            break;
        }
    // A staging folder without a source is what remains when the whole folder was renamed and the
    // run ended before the last rename.
    if (!source && !fs::is_directory(part, ec)) return false;
    MakeFolder(target.parent_path());

    const bool holdsAssets = source && DataFolders::Overlap(*source, assets);
    if (source && !holdsAssets && !fs::exists(part, ec)) {
        Rename(*source, part);
    } else if (source) {
        // The install's own folder gives up only what is not the install's; a move cut short
        // brings the rest over to what came already.
        MakeFolder(part);
        for (const auto& entry : fs::directory_iterator(*source)) {
            const auto name = entry.path().filename();
            // Inside(assets, entry) also keeps a folder that contains the assets: with assets in
            // /d/x/assets, the entry /d/x stays although "x" is not in kAssetNames.
            if (holdsAssets && (IsAssetName(name) || DataFolders::Inside(assets, entry.path()))) continue;
            // An entry whose name is already in the staging folder stays in the source instead of
            // replacing what came over earlier.
            if (!fs::exists(fs::symlink_status(part / name, ec))) Rename(entry.path(), part / name);
        }
    }
    const int setAside = holdsAssets ? 0 : SetAsideAssetCopies(part, assets);
    Rename(part, target);
    PlatformLog::Write("[DataFolders] moved the data folder '" + (source ? source->string() : part.string()) +
                       "' to '" + target.string() + "'" +
                       (setAside ? "; " + std::to_string(setAside) + " copies of installed assets set aside in '" +
                                       SET_ASIDE + "'"
                                 : std::string()));
    return true;
}

}  // namespace engine
