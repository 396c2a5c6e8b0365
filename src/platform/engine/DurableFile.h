#pragma once
#include <filesystem>
#include <string>

namespace engine {

// Whole-file replacement that a crash or kill cannot tear: the text goes to a temporary file
// beside the target, is synced, renamed over the target, and the folder is synced. Readers
// see the old content or the new, never a mix or a cut. Each replacement makes its own
// temporary file ("<file>.tmp-XXXXXX"), so two writers never write into one.
class DurableFile {
public:
    // IOError naming the step and the path that failed; the temporary file is removed then.
    static void Replace(const std::filesystem::path& file, const std::string& text);
    // Removes temporary files that killed replacements of `file` left behind. Only the
    // folder's one writer (see DataFolderLock) may call this.
    static void RemoveLeftovers(const std::filesystem::path& file);
    // Brings a file, or a folder's entries, to the disk; IOError naming it when that fails.
    static void Sync(const std::filesystem::path& fileOrFolder);
};

}  // namespace engine
