#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// App resources by path, below the read-only app data folder. A path names a file with or
// without its extension ("Sounds/onec/ButtonTap" finds "Sounds/onec/ButtonTap.wav").
class Resources {
public:
    static std::optional<std::filesystem::path> Resolve(const std::string& path);
    static std::optional<std::string> LoadText(const std::string& path);
    static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path);
};

}  // namespace engine
