#pragma once
#include <filesystem>

namespace engine {

// A store file that cannot be read is never overwritten: it moves aside to the first free
// name of "<file>.damaged", "<file>.damaged.1", "<file>.damaged.2" ... so an earlier copy
// is never replaced by a later one.
class DamagedFile {
public:
    // Returns the new name; IOError naming both paths when the file cannot be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);
};

}  // namespace engine
