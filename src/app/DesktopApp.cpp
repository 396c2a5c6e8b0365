#include "app/DesktopApp.h"

#include <memory>

#include "app/AppSetup.h"
#include "app/StartupReport.h"
#include "app/StateDump.h"
#include "db/DrawingStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"

namespace app {

int DesktopApp::Run(const Options& options, std::unique_ptr<engine::Backend> window) {
    // On the heap: in a browser the loop outlives this call.
    auto engine = std::make_shared<engine::Engine>(std::move(window));
    AppSetup::Start(*engine);
    auto frames = std::make_shared<long long>(0);
    engine::FrameLoop::Run(
        [engine, frames, limit = options.frames] {
            if (engine->quitRequested() || (limit && *frames >= *limit)) return false;
            engine->RunFrame();  // presents the frame
            StartupReport::FrameDone();
            ++*frames;
            return true;
        },
        [engine, options] {
            AppSetup::Finish(*engine, options);
            if (options.dump) StateDump::WriteFile(*engine, *options.dump);
            DrawingStore::CloseShared();
        });
    return 0;
}

}  // namespace app
