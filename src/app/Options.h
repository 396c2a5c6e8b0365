#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's command line.
struct Options {
    static constexpr long long kMaxFrames = 1000000;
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

    // Throws engine::ArgumentError naming the flag and what is wrong with it.
    static Options Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

}  // namespace app
