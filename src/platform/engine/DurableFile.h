#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Whole-file replacement that a crash or kill cannot tear: the text goes to a temporary file
// beside the target, is synced, renamed over the target, and the folder is synced. Readers
// see the old content or the new, never a mix or a cut.
class DurableFile {
public:
    // IOError naming the step and the path that failed; the temporary file is removed then.
    static void Replace(const std::filesystem::path& file, const std::string& text);
};

}  // namespace engine
