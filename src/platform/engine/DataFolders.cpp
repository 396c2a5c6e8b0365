#include "platform/engine/DataFolders.h"

#include <cstdlib>
#include <mutex>

#include "platform/engine/Errors.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::filesystem::path g_writable;
std::filesystem::path g_readOnly;
std::filesystem::path g_generated;
bool g_generatedSet = false;

std::filesystem::path DefaultWritable() {
    if (const char* env = std::getenv("TALLYHOP_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tallyhop-slate";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/tallyhop-slate";
    return std::filesystem::temp_directory_path() / "tallyhop-slate";
}

std::filesystem::path DefaultReadOnly() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "assets")) return dir / "assets";
            if (std::filesystem::is_directory(dir / "share/tallyhop-slate/assets"))
                return dir / "share/tallyhop-slate/assets";
            if (dir == dir.root_path()) break;
        }
    }
    return SLATE_SOURCE_ASSETS;
}
}  // namespace

std::filesystem::path DataFolders::Writable() {
    std::lock_guard lock(g_mutex);
    if (g_writable.empty()) {
        g_writable = DefaultWritable();
        std::error_code ec;
        std::filesystem::create_directories(g_writable, ec);
    }
    return g_writable;
}

void DataFolders::SetWritable(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir))
        throw IOError("cannot create the data folder '" + dir.string() + "'");
    std::lock_guard lock(g_mutex);
    g_writable = std::filesystem::absolute(dir);
}

std::filesystem::path DataFolders::ReadOnly() {
    std::lock_guard lock(g_mutex);
    if (g_readOnly.empty()) g_readOnly = DefaultReadOnly();
    return g_readOnly;
}

void DataFolders::SetReadOnly(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_readOnly = dir;
}

std::filesystem::path DataFolders::GeneratedResources() {
    std::lock_guard lock(g_mutex);
    if (!g_generatedSet) {
#ifdef SLATE_GENERATED_ASSETS
        g_generated = SLATE_GENERATED_ASSETS;
#endif
        g_generatedSet = true;
    }
    return g_generated;
}

void DataFolders::SetGeneratedResources(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_generated = dir;
    g_generatedSet = true;
}

std::string DataFolders::PersistentDataPath() {
    auto s = Writable().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::filesystem::path DataFolders::Pictures() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
    return Writable() / "Pictures";
}

std::filesystem::path DataFolders::FreeAsidePath(const std::filesystem::path& file) {
    std::filesystem::path aside = file.string() + ".damaged";
    for (int n = 1; std::filesystem::exists(aside); ++n) aside = file.string() + ".damaged." + std::to_string(n);
    return aside;
}

}  // namespace engine
