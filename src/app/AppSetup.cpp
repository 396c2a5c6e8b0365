#include "app/AppSetup.h"

#include <cstdlib>
#include <memory>

#include "app/DrawingCommands.h"
#include "app/DumpSections.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "db/Database.h"
#include "platform/engine/DataFolderLock.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LanguageChoice.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Translation.h"
#include "platform/render/Offscreen.h"
#include "platform/sdl/Desktop.h"
#include "platform/services/Dialogs.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/services/ProgressDialog.h"
#include "prefs/Settings.h"
#include "scenes/GalleryScene.h"
#include "scenes/HomeScenes.h"
#include "scenes/LettersScene.h"
#include "scenes/SlateScene.h"
#include "scenes/TracingScene.h"
#include "shell/LanguagePanel.h"
#include "shell/ParentalGate.h"
#include "shell/ShellRegistration.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/PageHooks.h"
#endif

namespace app {
namespace {
// One for the run, so the renderer's caches last from picture to picture.
render::Offscreen& Shots() {
    static render::Offscreen shots;
    return shots;
}

// Held until the process ends; the system drops it then, however the process ends.
std::unique_ptr<engine::DataFolderLock>& FolderLock() {
    static std::unique_ptr<engine::DataFolderLock> lock;
    return lock;
}

void LockDataFolder() {
    if (FolderLock()) return;
    try {
        FolderLock() = engine::DataFolderLock::Take(engine::DataFolders::Writable());
    } catch (const engine::FolderInUseError&) {
        throw;
    } catch (const engine::IOError& e) {
        // A folder where not even a lock file can be made cannot be written by a second
        // instance either; the stores report their own failures.
        engine::PlatformLog::Warn(std::string("[AppSetup] ") + e.what() + "; running without the folder lock.");
    }
}

void Screenshot(engine::Engine& engine, const std::string& path) {
    Shots().Capture(engine);
    Shots().SavePng(path);
}
}  // namespace

void AppSetup::ShowLanguage(const Options& options, const std::string& stored) {
#ifdef __EMSCRIPTEN__
    engine::LanguageSources sources;
    sources.preferred = web::BrowserLanguages();
    web::KeepLanguageChoice(stored);
#else
    auto sources = engine::LanguageChoice::FromEnvironment([](const char* name) { return std::getenv(name); });
#endif
    sources.flag = options.language.value_or("");
    sources.stored = stored;
    engine::UseLanguage(engine::LanguageChoice::Choose(sources), engine::DataFolders::Catalogues());
}

void AppSetup::Prepare(const Options& options) {
    if (options.dataDir) {
        engine::DataFolders::SetWritable(*options.dataDir);
    } else if (const char* env = std::getenv("TALLYHOP_DATA_DIR"); !env || !*env) {
        if (auto pref = sdl::Desktop::PrefPath()) engine::DataFolders::SetWritable(*pref);
    }
    engine::DataFolders::CheckApart();
    LockDataFolder();
    if (options.nativeDialogs) services::Dialogs::UseNative(true);
    Database::SetHideProgress(&services::ProgressDialog::Hide);
    if (options.childLock) Settings::get().isChildLock(*options.childLock);
    ShowLanguage(options, Settings::get().interfaceLanguage());
    DumpSections::Register();
    scenes::RegisterSlateScene();
    scenes::RegisterTracingScene();
    scenes::RegisterGalleryScene();
    scenes::RegisterLettersScene();
    scenes::RegisterHomeScenes();
    shell::RegisterTemplates();
#ifdef __EMSCRIPTEN__
    web::SetCentreOf([](const engine::GameObject& object) { return ScriptRunner::CentreOf(object); });
    LanguagePanel::OnChosen(&web::KeepLanguageChoice);
#endif
}

void AppSetup::Headless(engine::Engine& engine, headless::HeadlessBackend&, ScriptRunner& runner, const Options&) {
    runner.On("screenshot", [&engine](const ScriptCommand& c) { Screenshot(engine, c.text); });
    // Reproducible adverts: start-up lands in a fixed frame, a shown advert closes after 1 s.
    services::HouseAdsSdk::UseHeadlessSettings();
    ParentalGate::Seed(5489u);
    runner.On("ads", [](const ScriptCommand& c) { services::HouseAdsSdk::LoadsSucceed(c.words[1] == "true"); });
    DrawingCommands::Register(engine, runner);
}

void AppSetup::Start(engine::Engine& engine) {
    if (engine::SceneRegistry::Has("PlayScene")) engine.LoadSceneNow("PlayScene");
}

void AppSetup::Finish(engine::Engine& engine, const Options& options) {
    if (options.screenshot) Screenshot(engine, *options.screenshot);
    // An ending program goes to the background first, as on a phone: what the app keeps then
    // (the slate's snapshot) is kept while the stores are still open.
    engine.SetPaused(true);
}

}  // namespace app
