#include "app/HeadlessApp.h"

#include <fstream>
#include <iostream>

#include "app/AppSetup.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/StartupReport.h"
#include "app/StateDump.h"
#include "db/DrawingStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/headless/HeadlessBackend.h"

namespace app {

int HeadlessApp::Run(const Options& options) {
    std::vector<ScriptCommand> commands;
    if (options.script) {
        if (*options.script == "-") {
            commands = Script::Parse(std::cin);
        } else {
            std::ifstream in(*options.script);
            if (!in) throw engine::ArgumentError("--script: cannot read '" + *options.script + "'");
            commands = Script::Parse(in);
        }
    }
    auto backend = std::make_unique<headless::HeadlessBackend>(options.width, options.height, options.fps);
    // Taken before the move below empties `backend`; the engine owns the object from then on.
    auto* b = backend.get();
    // The headless backend shows nothing: its frame is presented when it reaches rendering.
    b->SetRenderHook([](engine::Engine&) { StartupReport::FrameDone(); });
    engine::Engine engine(std::move(backend));
    ScriptRunner runner(engine, *b);
    AppSetup::Headless(engine, *b, runner, options);
    AppSetup::Start(engine);
    runner.Run(commands);
    if (options.frames) runner.Frames(*options.frames);
    // With nothing to run, a single frame still gets the scene going; an explicit `--frames 0`
    // runs none.
    if (commands.empty() && !options.frames) runner.Frames(1);
    AppSetup::Finish(engine, options);
    if (options.dump) StateDump::WriteFile(engine, *options.dump);
    DrawingStore::CloseShared();
    return 0;
}

}  // namespace app
