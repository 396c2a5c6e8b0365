#include "platform/engine/ProcessClock.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include <time.h>
#include <unistd.h>

namespace engine {
namespace {
// Taken while the program loads: the fallback where /proc cannot tell the start.
const auto g_loaded = std::chrono::steady_clock::now();

// Seconds after boot at which this process started, from /proc/self/stat (field 22, in clock
// ticks), or a negative number.
double StartAfterBoot() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    const auto close = stat.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) {
            const long ticks = sysconf(_SC_CLK_TCK);
            return ticks > 0 ? std::stod(field) / static_cast<double>(ticks) : -1;
        }
    return -1;
}
}  // namespace

double ProcessClock::SecondsSinceStart() {
    static const double start = StartAfterBoot();
    timespec now{};
    if (start >= 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 - start;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_loaded).count();
}

}  // namespace engine
