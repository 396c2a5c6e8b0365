#pragma once
#include <cstddef>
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
    // A new file that appears whole or not at all: the bytes go to a hidden temporary file
    // in the same folder (".<name>.tmp-XXXXXX"), are synced, and the file is then linked in
    // under its name, which must not exist (IOError when it does). A write killed half way
    // leaves at most the temporary file, never a cut file under the name.
    static void CreateNew(const std::filesystem::path& file, const void* bytes, std::size_t size);
    // Removes temporary files of CreateNew in `folder` older than `minutes` (another program
    // may be writing a younger one).
    static void RemoveStaleNew(const std::filesystem::path& folder, int minutes = 60);
    // Removes temporary files that killed replacements of `file` left behind. Only the
    // folder's one writer (see DataFolderLock) may call this.
    static void RemoveLeftovers(const std::filesystem::path& file);
    // Brings a file, or a folder's entries, to the disk; IOError naming it when that fails.
    static void Sync(const std::filesystem::path& fileOrFolder);
};

}  // namespace engine
