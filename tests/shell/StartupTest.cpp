/*
 * Drives whole scenes through the shared fixture and checks what start-up leaves behind: which
 * application objects exist, how many of each, and what was logged or reported. A test registers
 * or opens a scene, steps some frames so its objects can run, then inspects the world, the
 * recorded events or the captured log lines. Scenes registered here carry a GameInitializer whose
 * template names decide what it may create. Object identity is compared by pointer, since a
 * replacement would have the same name.
 */
#include "ShellFixture.h"
#include "platform/ui/UiView.h"
#include "shell/AdsController.h"
#include "shell/GameManager.h"
#include "util/Util.h"

using Startup = ShellFixture;

TEST_F(Startup, SceneLoadsCreateEveryApplicationObjectOnceAndKeepIt) {
    Open("PlayScene");
    Frames(3);
    auto* ads = AdsController::Instance();
    // A null here would let the comparison at the end of the test pass with null on both sides.
    ASSERT_NE(ads, nullptr);
    auto* manager = world->Find("GameManager");
    ASSERT_NE(manager, nullptr);
    EXPECT_NE(manager->GetComponent<GameManager>(), nullptr);

    // The slate twice, then the home screen and the loading scene, which carry initialisers too.
    for (const char* scene : {"PlayScene", "ModeScene", "PlayScene"}) {
        Open(scene);
        Frames(3);
        // Counting exposes a duplicate, which a lookup by name could hide by returning one match.
        for (const char* name : {"GameManager", "AdsManager", "LoopBGSoundManager", "Banner_Ad", "HouseAds"})
            EXPECT_EQ(CountNamed(name), 1) << name << " after loading " << scene;
    }
    EXPECT_EQ(AdsController::Instance(), ads);
    EXPECT_EQ(world->Find("GameManager"), manager);
    EXPECT_EQ(manager->parent(), world->persistentRoot());
    // Initialised once: one banner for the whole run.
    EXPECT_EQ(Events("ads", "banner create").size(), 1u);
}

TEST_F(Startup, InitializerWithoutTemplatesCreatesNothingAndSaysNothing) {
    engine::SceneRegistry::Register("BareScene", [](engine::Engine& e) {
        e.Create("GameInitializer")->AddComponent<GameInitializer>();
    });
    std::vector<std::string> lines;
    // The observer holds a reference to the local vector, so it is replaced with an empty one
    // before the test returns.
    Util::SetLogObserver([&](const std::string& line) { lines.push_back(line); });
    Open("BareScene");
    Frames(2);
    Util::SetLogObserver({});
    EXPECT_EQ(world->Find("GameManager"), nullptr);
    EXPECT_EQ(world->Find("AdsManager"), nullptr);
    EXPECT_EQ(AdsController::Instance(), nullptr);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(engine::PlatformLog::Lines().empty());
}

TEST_F(Startup, OnlyTheMissingObjectIsCreated) {
    engine::SceneRegistry::Register("AdsOnly", [](engine::Engine& e) {
        e.Create("GameInitializer")->AddComponent<GameInitializer>()->m_AdsManager = "AdsManager";
    });
    // Made before the scene opens and marked to outlive the load, so the initialiser meets a
    // GameManager it did not create.
    auto* existing = world->Create("GameManager");
    world->DontDestroyOnLoad(existing);
    engine::SceneRegistry::Register("Both", [](engine::Engine& e) {
        auto* gi = e.Create("GameInitializer")->AddComponent<GameInitializer>();
        gi->m_GameManager = "GameManager";
        gi->m_AdsManager = "AdsManager";
    });
    Open("Both");
    Frames(2);
    EXPECT_EQ(CountNamed("GameManager"), 1);
    EXPECT_EQ(world->Find("GameManager"), existing);
    EXPECT_EQ(CountNamed("AdsManager"), 1);
}

TEST_F(Startup, HomeButtonOpensTheSlateThroughTheLoadingScene) {
    Open("ModeScene");
    Frames(2);
    ASSERT_TRUE(TapObject("OpenSlateButton"));
    EXPECT_EQ(world->sceneName(), "LoadingScene");
    // The target is already recorded while the loading scene is still showing; the frames that
    // follow complete the change.
    EXPECT_EQ(SceneManager::CurrentScene, "PlayScene");
    Frames(3);
    EXPECT_EQ(world->sceneName(), "PlayScene");

    std::vector<std::string> scenes;
    for (const auto& e : Events("scene")) scenes.push_back(e["name"].text());
    EXPECT_EQ(scenes, (std::vector<std::string>{"ModeScene", "LoadingScene", "PlayScene"}));
}

// The home screen's sound button stays in the top left corner as the window changes size.
TEST_F(Startup, HomeScreenSoundButtonKeepsItsCornerAfterAResize) {
    Open("ModeScene");
    Frames(1);
    for (auto [w, h] : {std::pair{1280, 720}, {800, 600}, {540, 960}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        backend->SetSize(w, h);
        Frames(1);
        // Pixels per interface unit. At a ratio of 1 the button's left edge is expected at 16, its
        // top at 76 and its width at 190 pixels.
        const float ppu = static_cast<float>(h) / ui::UiView::For(w, h).height;
        const auto r = ColliderRect("SoundButton");
        ASSERT_TRUE(r);
        // In the corner under the banner advert's strip (50 units and a gap), a margin in.
        EXPECT_NEAR(r->left, 16 * ppu, 0.5f);
        EXPECT_NEAR(r->top, (60 + 16) * ppu, 0.5f);
        EXPECT_NEAR(r->width, 190 * ppu, 0.5f);
    }
    // Comparing with the value before the tap makes the check independent of the initial setting.
    const bool sound = Settings::get().isGameSoundActive();
    ASSERT_TRUE(TapObject("SoundButton"));  // still where a tap reaches it
    EXPECT_NE(Settings::get().isGameSoundActive(), sound);
}

TEST_F(Startup, GameManagerLogsPauseAndResumeToTheDebugLog) {
    std::vector<std::string> lines;
    Util::SetLogObserver([&](const std::string& line) { lines.push_back(line); });
    Open("PlayScene");
    Frames(1);
    world->SetPaused(true);
    world->SetPaused(false);
    Util::SetLogObserver({});
    // Matching the whole list also rules out extra lines from opening the scene, as the observer
    // was set before that.
    EXPECT_EQ(lines, (std::vector<std::string>{"Application paused", "Application unpaused"}));
    EXPECT_TRUE(engine::PlatformLog::Lines().empty()) << "the debug log is not the platform log";
}
