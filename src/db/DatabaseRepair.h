#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Rebuilds a damaged SQLite file from what can still be read of it, so that a kill or a power
// cut at any moment leaves either the damaged file in place (and the repair is done again at
// the next open) or the finished copy in its place; never an empty file that looks sound.
//
// The copy is built beside the file as "<file>.repair", row by row: a page that cannot be read
// loses only the rows on it. Only when the copy is complete and on the disk does the damaged
// file move aside ("<file>.damaged", ".damaged.1", ...) and the copy take its name.
class DatabaseRepair {
public:
    static constexpr const char* SUFFIX = ".repair";

    struct Outcome {
        std::string aside;  // where the damaged file went
        int64_t rows = 0;   // rows copied into the new file
        int tables = 0;
    };

    // Whether an SQLite result code says the file's content is damaged. A file that cannot be
    // opened or read (no permission, a folder in its place, an I/O error) is not damaged.
    static bool IsDamage(int code);
    // Finishes, or throws away, what a repair of `path` that was cut short left behind. Called
    // before every open of the file; does nothing when there is nothing left over. True when
    // it finished one: the file at `path` is then a repaired one.
    static bool FinishInterrupted(const std::string& path);
    // Replaces the damaged file at `path` by the copy of its readable rows. The file must not
    // be open for writing. IOError (the damaged file still in place) when the copy cannot be
    // written.
    static Outcome Repair(const std::string& path);

    // Testing: called with the name of each step as it is reached ("begun", "row" for each row
    // copied, "built", "aside", "sidecars", "done").
    static void SetStepHookForTesting(std::function<void(const std::string& step)> hook);
};
