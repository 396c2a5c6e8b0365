#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/Offscreen.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/TextureWidget.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"
#include "scenes/SlateScene.h"
#include "support/Preferences.h"
#include "support/TempFolder.h"

namespace {

bool Yellow(std::array<uint8_t, 4> p) { return p[0] > 200 && p[1] > 200 && p[2] < 90; }
bool Red(std::array<uint8_t, 4> p) { return p[0] > 200 && p[1] < 90 && p[2] < 90; }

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
        engine.reset();
        Restart();
    }
    static void Restart() { testsupport::ReopenPreferences(); }
    // Pushes one pointer event and runs the one frame it arrives in.
    void Frame(engine::InputEvent::Type type, float x, float y) {
        backend->Push({type, 0, x, y});
        const long long before = engine->frameCount();
        engine->RunFrame();
        ASSERT_EQ(picturedFrame, before + 1);
    }
    void Tap(const std::string& name) {
        auto* object = engine->Find(name);
        ASSERT_NE(object, nullptr) << name;
        const auto* collider = object->GetComponent<ui::BoxCollider>();
        ASSERT_NE(collider, nullptr) << name;
        const auto r = collider->ScreenBounds();
        ASSERT_TRUE(r) << name;
        Frame(engine::InputEvent::Type::PointerDown, r->left + r->width / 2, r->top + r->height / 2);
        Frame(engine::InputEvent::Type::PointerUp, r->left + r->width / 2, r->top + r->height / 2);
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

// The finger goes down on an earlier red stroke: the new stroke's first dot is on top of it in
// that very frame and stays as it is in the next, and neither frame paints the strokes again.
TEST_F(PicturedSlate, ANewStrokeIsInItsPlaceAndOrderFromItsFirstFrame) {
    using Type = engine::InputEvent::Type;
    Tap("RedColorButton");
    Frame(Type::PointerDown, 300, 360);
    Frame(Type::PointerMove, 900, 360);
    Frame(Type::PointerUp, 900, 360);
    ASSERT_TRUE(Red(offscreen.last().At(600, 360)));
    Tap("YellowColorButton");
    // The finger's dot would hide the stroke's first dot: it is made clear.
    auto* indicator = engine->Find("DotIndicator");
    ASSERT_NE(indicator, nullptr);
    auto* look = indicator->GetComponent<ui::Widget>();
    ASSERT_NE(look, nullptr);
    look->alpha(0);

    Frame(Type::PointerDown, 600, 360);
    const render::Image first = offscreen.last();
    EXPECT_EQ(offscreen.renderer().stats().runsRedrawn, 0);
    EXPECT_TRUE(Yellow(first.At(600, 360))) << "the first dot lies on the red stroke";
    Frame(Type::PointerMove, 700, 360);
    EXPECT_EQ(offscreen.renderer().stats().runsRedrawn, 0);
    const render::Image& second = offscreen.last();
    // Behind the dot, where the stroke does not go on, both frames show the same pixels (but
    // for the soft edge, which the grown tail's start cap covers a shade more).
    for (int y = 345; y <= 375; ++y)
        for (int x = 585; x < 600; ++x)
            for (int k = 0; k < 4; ++k)
                ASSERT_NEAR(first.At(x, y)[k], second.At(x, y)[k], 8) << x << ", " << y;
    EXPECT_TRUE(Yellow(second.At(650, 360)));
}
