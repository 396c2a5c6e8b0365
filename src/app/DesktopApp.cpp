/*
 * Drives the windowed run: frames go on until a quit is requested or the optional frame limit is
 * met, then the finishing steps run while the engine still exists.
 */
#include "app/DesktopApp.h"

#include "app/AppSetup.h"
#include "app/StartupReport.h"
#include "app/StateDump.h"
#include "board/DrawingStore.h"
#include "platform/engine/Engine.h"

namespace app {

int DesktopApp::Run(const Options& options, std::unique_ptr<engine::Backend> window) {
    engine::Engine engine(std::move(window));
    AppSetup::Start(engine);
    long long frames = 0;
    // Without a limit only a quit ends the loop; a limit of 0 runs no frame.
    while (!engine.quitRequested() && (!options.frames || frames < *options.frames)) {
        engine.RunFrame();  // presents the frame
        StartupReport::FrameDone();
        ++frames;
    }
    AppSetup::Finish(engine, options);
    if (options.dump) StateDump::WriteFile(engine, *options.dump);
    DrawingStore::CloseShared();
    return 0;
}

}  // namespace app
