/*
 * Writes the first frame's time since process start, at most once per process.
 */
#include "app/StartupReport.h"

#include <cstdio>
#include <cstdlib>

#include "platform/engine/ProcessClock.h"

namespace app {

void StartupReport::FrameDone() {
    static bool done = false;
    if (done) return;
    // Set before the environment is read, so later frames skip that lookup too.
    done = true;
    const char* env = std::getenv("TALLYHOP_STARTUP_REPORT");
    if (!env || !*env) return;
    std::fprintf(stderr, "first frame presented after %.1f ms\n", engine::ProcessClock::SecondsSinceStart() * 1000.0);
    std::fflush(stderr);
}

}  // namespace app
