/*
 * Checks that a pointer event shows up in the picture of the very frame that receives it, both on
 * the slate and in the preview texture. The fixture hooks the headless backend's rendering, so
 * running a frame also captures it and notes its number. The test then pushes one event at a time
 * and looks at pixels along the pointer's path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/TextureWidget.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "scenes/SlateScene.h"
#include "support/Preferences.h"
#include "support/TempFolder.h"

namespace {

bool Yellow(std::array<uint8_t, 4> p) { return p[0] > 200 && p[1] > 200 && p[2] < 90; }

// The slate scene with every frame pictured as it is rendered, on a fresh data folder.
class PicturedSlate : public ::testing::Test {
protected:
    TempFolder tmp{"slate-render-"};
    const std::filesystem::path dir = tmp.Path();
    // Borrowed from the engine, which owns the backend, so it must not be used after the engine is
    // reset.
    headless::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> engine;
    render::Offscreen offscreen;
    long long picturedFrame = -1;

    void SetUp() override {
        engine::DataFolders::SetWritable(dir);
        Restart();
        scenes::RegisterSlateScene();
        auto b = std::make_unique<headless::HeadlessBackend>(1280, 720);
        // The raw pointer is taken here because b is moved into the engine below.
        backend = b.get();
        backend->SetRenderHook([this](engine::Engine& e) {
            offscreen.Capture(e);
            picturedFrame = e.frameCount();
        });
        engine = std::make_unique<engine::Engine>(std::move(b));
        engine->LoadSceneNow(scenes::SlateScene::NAME);
        engine->RunFrame();
    }
    void TearDown() override {
        // The engine goes first, while the offscreen its hook draws into still exists and before
        // the preferences are reopened.
        engine.reset();
        Restart();
    }
    static void Restart() { testsupport::ReopenPreferences(); }
    // Pushes one pointer event and runs the one frame it arrives in.
    void Frame(engine::InputEvent::Type type, float x, float y) {
        backend->Push({type, 0, x, y});
        const long long before = engine->frameCount();
        engine->RunFrame();
        // Proves that the hook ran for this frame, so the pixels checked next are not left over
        // from an earlier one.
        ASSERT_EQ(picturedFrame, before + 1);
    }
};

}  // namespace

TEST_F(PicturedSlate, APointerEventIsDrawnInTheFrameItArrivesIn) {
    using Type = engine::InputEvent::Type;
    Frame(Type::PointerDown, 400, 360);
    EXPECT_FALSE(Yellow(offscreen.last().At(500, 360)));
    Frame(Type::PointerMove, 600, 360);
    // The stroke reaches the new point in the same frame, and so does the preview of it.
    EXPECT_TRUE(Yellow(offscreen.last().At(500, 360)));
    // 25 px short of the pointer at 600, while 650 below lies 50 px past it.
    EXPECT_TRUE(Yellow(offscreen.last().At(575, 360)));
    EXPECT_FALSE(Yellow(offscreen.last().At(650, 360)));
    auto* map = engine->Find("Tex_MiniMap");
    ASSERT_TRUE(map && map->activeInHierarchy());
    auto* widget = map->GetComponent<ui::TextureWidget>();
    ASSERT_NE(widget, nullptr);
    const ui::TextureRef texture = widget->mainTexture();
    ASSERT_NE(texture, nullptr);
    int yellow = 0;
    for (size_t i = 0; i + 3 < texture->rgba.size(); i += 4)
        yellow += Yellow({texture->rgba[i], texture->rgba[i + 1], texture->rgba[i + 2], 255});
    EXPECT_GT(yellow, 100);
    Frame(Type::PointerMove, 800, 360);
    EXPECT_TRUE(Yellow(offscreen.last().At(700, 360)));
}
