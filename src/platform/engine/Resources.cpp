#include "platform/engine/Resources.h"

#include <fstream>
#include <sstream>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Errors.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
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
            if (!found || entry.path() < *found) found = entry.path();  // stable pick
        }
    }
    return found;
}

std::string ReadAll(const std::string& path, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw IOError("cannot read the resource '" + path + "' (" + file.string() + ")");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw IOError("cannot read the resource '" + path + "' (" + file.string() + ")");
    return std::move(ss).str();
}
}  // namespace

std::optional<fs::path> Resources::Resolve(const std::string& path) {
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

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    const std::string bytes = ReadAll(path, *file);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto file = Resolve(path);
    if (!file) return std::nullopt;
    return ReadAll(path, *file);
}

}  // namespace engine
