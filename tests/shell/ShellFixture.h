#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/InputEvent.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Templates.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/services/HouseAdsSdk.h"
#include "platform/ui/BoxCollider.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "scenes/HomeScenes.h"
#include "shell/GameInitializer.h"
#include "shell/Loop_BG_Sound_Manager.h"
#include "shell/SceneManager.h"
#include "shell/ShellRegistration.h"
#include "support/Preferences.h"
#include "support/TempFolder.h"

// Stands in for the board screen: creates the music player when missing and starts the music
// when it starts, as the slate does.
class StubBoardScreen : public engine::Component {
public:
    std::string m_LoopBGSoundManager;
    engine::Handle<Loop_BG_Sound_Manager> loop_BG_Sound_Manager;

protected:
    void Awake() override {
        auto& e = engine::Engine::Get();
        if (m_LoopBGSoundManager.empty() || e.Find(Loop_BG_Sound_Manager::OBJECT_NAME)) return;
        engine::Templates::Instantiate(m_LoopBGSoundManager)->name(Loop_BG_Sound_Manager::OBJECT_NAME);
    }
    void Start() override {
        if (auto* o = engine::Engine::Get().Find(Loop_BG_Sound_Manager::OBJECT_NAME))
            loop_BG_Sound_Manager = o->GetComponent<Loop_BG_Sound_Manager>();
        if (auto* m = loop_BG_Sound_Manager.get()) m->PlayAudio(Loop_BG_Sound_Manager::PLAY_LIST::color_bg);
    }
};

// Each test is a fresh install on a fresh engine; "PlayScene" is a stand-in slate scene that
// carries a GameInitializer and the music start-up of the board screen.
class ShellFixture : public ::testing::Test {
protected:
    TempFolder tmp{"slate-shell-"};
    const std::filesystem::path dir = tmp.Path();
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> world;

    void SetUp() override {
        engine::DataFolders::SetWritable(dir);
        engine::PlatformLog::Clear();
        ResetPrefs();
        SceneManager::ResetForTesting();
        services::HouseAdsSdk::ResetSettings();
        services::HouseAdsSdk::WaitForInitialization(true);
        shell::RegisterTemplates();
        scenes::RegisterHomeScenes();
        engine::SceneRegistry::Register("PlayScene", [](engine::Engine& e) {
            auto* gi = e.Create("GameInitializer")->AddComponent<GameInitializer>();
            gi->m_GameManager = "GameManager";
            gi->m_AdsManager = "AdsManager";
            e.Create("WriteScreen")->AddComponent<StubBoardScreen>()->m_LoopBGSoundManager = "LoopBGSoundManager";
        });
        Launch();
    }

    void TearDown() override {
        world.reset();
        ResetPrefs();
        services::HouseAdsSdk::ResetSettings();
        SceneManager::ResetForTesting();
    }

    static void ResetPrefs() { testsupport::ReopenPreferences(); }

    void Launch() {
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720, 60);
        backend = b.get();
        world = std::make_unique<engine::Engine>(std::move(b));
    }

    // The app is closed and started again: only what was flushed survives.
    void Relaunch() {
        world.reset();
        ResetPrefs();
        Launch();
    }

    void Open(const std::string& scene) { world->LoadSceneNow(scene); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->RunFrame();
    }
    void RunFor(double seconds) {
        const double end = world->time() + seconds - 1e-9;
        while (world->time() < end) world->RunFrame();
    }
    // Frames until the condition holds, for work that waits on another thread.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The screen box of the named object's collider, if it has one.
    std::optional<ui::ScreenRect> ColliderRect(const std::string& name) const {
        auto* o = world->Find(name);
        auto* c = o ? o->GetComponent<ui::BoxCollider>() : nullptr;
        if (!c) return std::nullopt;
        return c->ScreenBounds();
    }
    // A press and release at a screen point, one frame each.
    void TapAt(float x, float y) {
        backend->Push({engine::InputEvent::Type::PointerDown, 0, x, y, engine::Key::Unknown});
        Frames(1);
        backend->Push({engine::InputEvent::Type::PointerUp, 0, x, y, engine::Key::Unknown});
        Frames(1);
    }
    // Taps the centre of the named object's collider; false when it has none on screen.
    bool TapObject(const std::string& name) {
        auto r = ColliderRect(name);
        if (!r) return false;
        TapAt(r->left + r->width / 2, r->top + r->height / 2);
        return true;
    }

    int CountNamed(const std::string& name) const {
        int n = 0;
        world->ForEachObject([&](engine::GameObject* o) {
            if (o->name() == name && !o->IsDestroyRequested()) ++n;
        });
        return n;
    }

    // Recorded events of a kind, and of one "action" when given.
    std::vector<engine::EventRecord> Events(const std::string& kind, const std::string& action = "") const {
        std::vector<engine::EventRecord> out;
        for (const auto& e : world->events())
            if (e["kind"] == kind && (action.empty() || (e.contains("action") && e["action"] == action)))
                out.push_back(e);
        return out;
    }
    std::vector<std::string> AdActions(size_t from = 0) const {
        std::vector<std::string> out;
        const auto& all = world->events();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i]["kind"] == "ads") out.push_back(all[i]["action"].text());
        return out;
    }
};
