#pragma once
#include "app/Options.h"

namespace app {

// Runs the app on the deterministic backend: the slate scene, the script, the dump.
// Returns the process exit code.
class HeadlessApp {
public:
    static int Run(const Options& options);
};

}  // namespace app
