#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;      // a fault of the program itself
constexpr int kExitUsage = 2;        // a bad flag or script line
constexpr int kExitFolderInUse = 3;  // another instance has the data folder
constexpr int kExitStore = 4;        // a store of the program (files, database) failed

// The program's command line.
struct Options {
    static constexpr long long kMaxFrames = 1000000;
    bool headless = false;
    bool fullscreen = false;
    bool nativeDialogs = false;  // ask questions in the platform's own dialog, where it has one
    std::optional<bool> childLock;  // stored as the preference when given
    std::optional<std::string> dataDir;
    std::optional<std::string> language;  // a code the program has ("en", "hi"), for this run only
    std::optional<std::string> script;  // "-" is standard input
    std::optional<std::string> dump;
    std::optional<std::string> screenshot;
    int width = 1280;
    int height = 720;
    double fps = 60;
    std::optional<long long> frames;
    bool help = false;
    bool version = false;

    // Throws engine::ArgumentError naming the flag and what is wrong with it.
    static Options Parse(const std::vector<std::string>& args);
    static const char* Usage();

    // Every flag with its value's name (empty when it takes none) and one line of help.
    struct Flag {
        const char* name;
        const char* value;
        const char* help;
    };
    static const std::vector<Flag>& Flags();
    // What --help prints, in the shown language: the flags, the folders the program uses (as
    // they are now) and the environment it reads. Flags() keeps the English (the manual page's).
    static std::string Help();
};

}  // namespace app
