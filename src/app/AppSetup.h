#pragma once
#include "app/Options.h"

namespace engine {
class Engine;
}
namespace headless {
class HeadlessBackend;
}

namespace app {

class ScriptRunner;

// What every run of the app does, whichever backend it is on.
class AppSetup {
public:
    // Data folders, scenes, templates, dump sections. Takes the lock on the writable folder:
    // engine::FolderInUseError when another instance has it.
    static void Prepare(const Options& options);
    // Script commands and hooks that only the headless backend has.
    static void Headless(engine::Engine& engine, headless::HeadlessBackend& backend, ScriptRunner& runner,
                         const Options& options);
    // Opens the first scene.
    static void Start(engine::Engine& engine);
    // Last work before the program ends (the final screenshot).
    static void Finish(engine::Engine& engine, const Options& options);
};

}  // namespace app
