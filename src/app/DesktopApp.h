#pragma once
#include <memory>

#include "app/Options.h"

namespace engine {
class Backend;
}

namespace app {

// Runs the app in a window until it quits. Returns the process exit code.
class DesktopApp {
public:
    static int Run(const Options& options, std::unique_ptr<engine::Backend> window);
};

}  // namespace app
