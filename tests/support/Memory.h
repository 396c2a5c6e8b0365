#pragma once
// The process's memory figures from /proc, for tests that show an input costs no memory.
#include <fstream>
#include <string>

namespace testsupport {

// A field of /proc/self/status in kB (VmRSS now, VmHWM the peak since the last ResetPeak).
inline long StatusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

inline bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

}  // namespace testsupport
