#include "app/AppSetup.h"

#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneRegistry.h"
#include "scenes/SlateScene.h"

namespace app {

void AppSetup::Prepare(const Options& options) {
    if (options.dataDir) engine::DataFolders::SetWritable(*options.dataDir);
    scenes::RegisterSlateScene();
}

void AppSetup::Headless(engine::Engine&, headless::HeadlessBackend&, ScriptRunner&, const Options&) {}

void AppSetup::Start(engine::Engine& engine) {
    if (engine::SceneRegistry::Has("PlayScene")) engine.LoadSceneNow("PlayScene");
}

void AppSetup::Finish(engine::Engine&, const Options&) {}

}  // namespace app
