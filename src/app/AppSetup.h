#pragma once
#include <string>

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
    // Shows the language --language names, else the one a grown-up chose (`stored`), else the
    // system's (the environment; the browser's languages in the page).
    static void ShowLanguage(const Options& options, const std::string& stored);
    // Script commands and hooks that only the headless backend has.
    static void Headless(engine::Engine& engine, headless::HeadlessBackend& backend, ScriptRunner& runner,
                         const Options& options);
    // Opens the first scene.
    static void Start(engine::Engine& engine);
    // Last work before the program ends (the final screenshot).
    static void Finish(engine::Engine& engine, const Options& options);
};

}  // namespace app
