/*
 * Decides which folders the program uses for its data, its assets and its build-made resources.
 * Each of the three is worked out on first request, kept in a global and replaced by its setter,
 * all under one mutex. Installed assets are looked for first, relative to the running program;
 * failing that, the build tree around it is searched. Catalogues, PersistentDataPath and
 * CheckApart build on those getters, while the path comparisons and the user's own folders need no
 * shared state.
 */
#include "platform/engine/DataFolders.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/Errors.h"

namespace engine {
namespace {
const char* const kAppId = "org.tallyhop.Slate";
// Not recursive, and the getters hold it while they call the Default helpers, so those helpers
// must not call Writable, ReadOnly or GeneratedResources.
std::mutex g_mutex;
std::filesystem::path g_writable;
std::filesystem::path g_readOnly;
std::filesystem::path g_generated;
// Needed because an empty g_generated is a valid answer; for the other two folders, empty means
// not worked out yet.
bool g_generatedSet = false;

std::filesystem::path Home() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return {};
}

// An absolute folder, or one written as "$HOME/..." (as user-dirs.dirs writes them); else empty.
std::filesystem::path UserFolder(std::string text) {
    // With HOME=/home/a, "$HOME/Pictures" loses its first five characters and becomes
    // "/home/a/Pictures".
    if (text.rfind("$HOME", 0) == 0) {
        const auto home = Home();
        if (home.empty()) return {};
        text = home.string() + text.substr(5);
    }
    std::filesystem::path path(text);
    if (!path.is_absolute()) return {};
    return path.lexically_normal();
}

// XDG_PICTURES_DIR as the user-dirs file names it, or empty.
std::filesystem::path PicturesFromUserDirs() {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        config = xdg;
    else if (const auto home = Home(); !home.empty())
        config = home / ".config";
    else
        return {};
    // A missing file needs no check of its own: the first getline fails and the empty path is
    // returned.
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    std::filesystem::path found;
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        // Trailing blanks are gone by now, so the closing quote is the last character. The size
        // check keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        found = UserFolder(value);  // the last line wins, as in a shell
    }
    return found;
}

// The environment variable is taken as written; the temporary folder serves when neither
// XDG_DATA_HOME nor HOME gives a place.
std::filesystem::path DefaultWritable() {
    if (const char* env = std::getenv("TALLYHOP_DATA_DIR"); env && *env) return env;
    if (auto user = DataFolders::UserData(); !user.empty()) return user;
    return std::filesystem::temp_directory_path() / "tallyhop-slate";
}

// The assets of an installed program: a fixed folder relative to the program's own folder
// (bin/../share/tallyhop-slate), so the installed tree can move as a whole.
std::optional<std::filesystem::path> InstalledAssets() {
#ifdef SLATE_INSTALLED_ASSETS
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const auto dir = (exe.parent_path() / SLATE_INSTALLED_ASSETS).lexically_normal();
    // The presence of data1.0 decides between an installed program and a build tree, for the
    // assets, the generated resources and the catalogues alike.
    if (std::filesystem::is_regular_file(dir / "data1.0", ec)) return dir;
#endif
    return std::nullopt;
}

// The folder of the running program, or empty where the system cannot say (the web page).
std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path DefaultReadOnly() {
    if (auto installed = InstalledAssets()) return *installed;
    // The build tree: assets/ beside the program (the build links it to the sources') or in a
    // folder above it. No path of the build machine is compiled in.
    for (auto dir = ProgramFolder(); !dir.empty(); dir = dir.parent_path()) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir / "assets", ec)) return dir / "assets";
        // The parent of the root is the root itself, so without this the loop would not end. From
        // /w/bin the search tries /w/bin/assets, /w/assets and /assets.
        if (dir == dir.root_path()) break;
    }
#ifdef SLATE_SOURCE_ASSETS
    return SLATE_SOURCE_ASSETS;
#else
    return {};
#endif
}
}  // namespace

std::filesystem::path DataFolders::Writable() {
    std::lock_guard lock(g_mutex);
    if (g_writable.empty()) {
        g_writable = DefaultWritable();
        // A failure is not reported here; the path is returned either way, and the caller meets
        // the error on first use of the folder.
        std::error_code ec;
        std::filesystem::create_directories(g_writable, ec);
    }
    return g_writable;
}

void DataFolders::SetWritable(const std::filesystem::path& dir) {
    std::error_code ec;
    // The error code is not read, because the is_directory check that follows decides, whether the
    // folder was made now or existed before.
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir))
        throw IOError("cannot create the data folder '" + dir.string() + "'");
    std::lock_guard lock(g_mutex);
    // Made absolute so that a later change of the working directory does not move the data folder.
    g_writable = std::filesystem::absolute(dir);
}

std::filesystem::path DataFolders::ReadOnly() {
    std::lock_guard lock(g_mutex);
    if (g_readOnly.empty()) g_readOnly = DefaultReadOnly();
    return g_readOnly;
}

void DataFolders::SetReadOnly(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    // An empty path makes the next ReadOnly call work out the default again.
    g_readOnly = dir;
}

std::filesystem::path DataFolders::GeneratedResources() {
    std::lock_guard lock(g_mutex);
    if (!g_generatedSet) {
        // An installed program carries what the build made among its assets, and must not
        // reach back into a build tree that happens to still exist.
        if (!InstalledAssets()) {
#ifdef SLATE_GENERATED_ASSETS
            g_generated = SLATE_GENERATED_ASSETS;
#else
            // The build tree's generated/ beside the program.
            std::error_code ec;
            if (const auto exe = ProgramFolder(); !exe.empty() && std::filesystem::is_directory(exe / "generated", ec))
                g_generated = exe / "generated";
#endif
        }
        // Set even when nothing was found, so the search is made once.
        g_generatedSet = true;
    }
    return g_generated;
}

void DataFolders::SetGeneratedResources(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    // Unlike in SetReadOnly, an empty path holds here and means there are no generated resources.
    g_generated = dir;
    g_generatedSet = true;
}

std::filesystem::path DataFolders::Catalogues() {
#ifdef SLATE_INSTALLED_LOCALE
    if (InstalledAssets()) return (ProgramFolder() / SLATE_INSTALLED_LOCALE).lexically_normal();
#endif
    const auto generated = GeneratedResources();
    // Empty is passed on as it is; appending to it would give the relative path "locale".
    return generated.empty() ? generated : generated / "locale";
}

bool DataFolders::KeptBetweenFrames() {
#ifdef __EMSCRIPTEN__
    return true;  // src/platform/web/store.js
#else
    return false;
#endif
}

std::string DataFolders::PersistentDataPath() {
    // "/data//" becomes "/data", while the root "/" keeps its one character.
    auto s = Writable().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::filesystem::path DataFolders::UserData() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / kAppId;
    if (const auto home = Home(); !home.empty()) return home / ".local/share" / kAppId;
    return {};
}

std::filesystem::path DataFolders::Pictures() {
    // A value that UserFolder rejects, such as a relative path, falls through to the user-dirs
    // file.
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env)
        if (auto dir = UserFolder(env); !dir.empty()) return dir;
    if (auto dir = PicturesFromUserDirs(); !dir.empty()) return dir;
    if (const auto home = Home(); !home.empty()) return home / "Pictures";
    return {};
}

// Compares whole path components, so /a/bc is not inside /a/b though the text begins alike.
// weakly_canonical resolves links in the part that exists and accepts a missing rest, so folders
// not made yet can be compared. A path it cannot resolve gives false.
bool DataFolders::Inside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    std::error_code ec;
    const auto in = std::filesystem::weakly_canonical(std::filesystem::absolute(inner), ec);
    if (ec) return false;
    const auto out = std::filesystem::weakly_canonical(std::filesystem::absolute(outer), ec);
    if (ec) return false;
    auto i = in.begin();
    for (const auto& part : out) {
        if (part.empty()) continue;  // a trailing separator
        if (i == in.end() || *i != part) return false;
        ++i;
    }
    return true;
}

bool DataFolders::Overlap(const std::filesystem::path& a, const std::filesystem::path& b) {
    return Inside(a, b) || Inside(b, a);
}

void DataFolders::CheckApart() {
    const auto data = Writable(), assets = ReadOnly();
    if (assets.empty() || !Overlap(data, assets)) return;
    std::error_code ec;
    // Chooses the wording of the message; the overlap is already established.
    const bool same = std::filesystem::equivalent(data, assets, ec);
    throw IOError("the data folder '" + data.string() + "' and the asset folder '" + assets.string() + "' " +
                  (same ? "are the same folder" : "lie one inside the other") +
                  ": the child's data must be kept apart from the program's files (--data-dir names another folder)");
}

}  // namespace engine
