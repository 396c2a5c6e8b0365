#pragma once

namespace engine {

// Time since this process started (as the kernel counts it, so the program's loading is
// included), for start-up reports.
class ProcessClock {
public:
    static double SecondsSinceStart();
};

}  // namespace engine
