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

// Under AddressSanitizer freed blocks wait in its quarantine and every block carries red zones,
// so a peak figure measures the sanitizer, not the code: the sanitizer build skips those checks.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPeakMemoryIsMeaningful = false;
#else
inline constexpr bool kPeakMemoryIsMeaningful = true;
#endif

inline bool ResetPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

}  // namespace testsupport
