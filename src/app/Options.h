#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's command line.
struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool nativeDialogs = false;  // ask questions in the platform's own dialog, where it has one
    std::optional<std::string> dataDir;
    std::optional<std::string> script;  // "-" is standard input
    std::optional<std::string> dump;
    std::optional<std::string> screenshot;
    int width = 1280;
    int height = 720;
    double fps = 60;
    std::optional<long long> frames;
    bool help = false;

    // Throws engine::ArgumentError naming the flag and what is wrong with it.
    static Options Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

}  // namespace app
