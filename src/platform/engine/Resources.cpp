/*
 * Finds resource files by relative path and reads them whole, as text or bytes. Both loaders go
 * through Resolve, which tries the read-only folder first and then the generated one. A path that
 * resolves to no file gives nullopt, while a found file that cannot be read throws IOError.
 */
#include "platform/engine/Resources.h"

#include <fstream>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Errors.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// The exact name wins; otherwise a file in the same directory matches when its name without the
// last extension equals the requested one, so "a/b" finds "a/b.wav".
std::optional<fs::path> ResolveIn(const fs::path& root, const fs::path& rel) {
    const fs::path exact = root / rel;
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) return exact;
    const fs::path dir = exact.parent_path();
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    std::optional<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().stem() == exact.filename() && entry.path().has_extension()) {
            // Directory order is unspecified, so the smallest path is kept: b.ogg is chosen over
            // b.wav.
            if (!found || entry.path() < *found) found = entry.path();  // stable pick
        }
    }
    return found;
}
}  // namespace

std::optional<fs::path> Resources::Resolve(const std::string& path) {
    // A NUL inside the path would end the name early once it is passed on as a C string.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    fs::path rel(path);
    if (rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;  // resources never reach outside the app folder
    if (auto found = ResolveIn(DataFolders::ReadOnly(), rel)) return found;
    // Then what the build made (the database image).
    const fs::path generated = DataFolders::GeneratedResources();
    if (!generated.empty()) return ResolveIn(generated, rel);
    return std::nullopt;
}

namespace {
std::string ReadWhole(const fs::path& file, const std::string& path) {
    // Opening at the end lets tellg give the size for a single allocation; seekg must then go back
    // to the start before reading.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw IOError("cannot read the resource '" + path + "' (" + file.string() + ")");
    const auto size = static_cast<std::streamsize>(in.tellg());
    std::string data(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(data.data(), size)) throw IOError("cannot read the resource '" + path + "' (" + file.string() + ")");
    return data;
}
}  // namespace

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    const std::string data = ReadWhole(*file, path);
    return std::vector<uint8_t>(data.begin(), data.end());
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    return ReadWhole(*file, path);
}

}  // namespace engine
