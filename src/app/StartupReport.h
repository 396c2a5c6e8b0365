#pragma once

namespace app {

// With TALLYHOP_STARTUP_REPORT set, the first frame's end writes one line to standard error:
// "first frame presented after N ms" (N from the process's start).
class StartupReport {
public:
    static void FrameDone();
};

}  // namespace app
