#pragma once
#include <string>
#include <vector>

namespace engine {

// Lines that must always appear: standard error, and kept for the headless dump. A warning
// is something that failed or fell back; in the browser it goes to the console's warnings.
class PlatformLog {
public:
    static void Write(const std::string& line);
    static void Warn(const std::string& line);
    static std::vector<std::string> Lines();
    static void Clear();
};

}  // namespace engine
