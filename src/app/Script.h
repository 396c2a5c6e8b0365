#pragma once
#include <istream>
#include <string>
#include <vector>

namespace app {

// One line of a headless script, checked for shape before anything runs.
struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> words;  // the arguments as written
    std::vector<double> numbers;     // the numeric arguments, parsed
    std::string text;                // the rest of the line, for commands that take text
};

class Script {
public:
    // Bounds of the numbers a line may hold; the README lists them.
    static constexpr double kMaxCoordinate = 1e6;
    static constexpr double kMaxWaitSeconds = 3600;
    static constexpr double kMaxFrames = 1e6;
    static constexpr double kMaxDragSteps = 1e5;

    // Throws engine::ArgumentError "script line N: ..." for a malformed line.
    static std::vector<ScriptCommand> Parse(std::istream& in);
};

}  // namespace app
