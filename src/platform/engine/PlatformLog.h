#pragma once
#include <string>
#include <vector>

namespace engine {

// Lines that must always appear: standard error, and kept for the headless dump.
class PlatformLog {
public:
    static void Write(const std::string& line);
    static std::vector<std::string> Lines();
    static void Clear();
};

}  // namespace engine
