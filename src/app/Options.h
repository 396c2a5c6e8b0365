#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's command line.
struct Options {
    bool headless = false;
    bool fullscreen = false;
    std::optional<std::string> dataDir;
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
    // What --help prints: the flags, the folders the program uses (as they are now) and the
    // environment it reads.
    static std::string Help();
};

}  // namespace app
