/*
 * Checks the slate scene as it stands after its first frame at 1280x720, then two parts it relies
 * on. The layout tests find objects by name, read their collider bounds in screen pixels and
 * compare them with the side bands and with one another. Further tests follow the canvas's
 * references to its cameras, panel and buttons, and run one frame so that the sort-layer scripts
 * reach their renderers. The point-set test needs no engine and stands outside the fixture.
 */
#include <string>
#include <vector>

#include "SlateFixture.h"
#include "board/LineRendererSortLayerScript.h"
#include "board/ParticleSortLayerScript.h"
#include "board/StrokePointSet.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/TapListener.h"

namespace {
const std::vector<std::string> kLeftBand = {"ExitButton",        "EditButton",      "ChooseColorButton",
                                            "RedColorButton",    "YellowColorButton", "BlueColorButton",
                                            "PurpleColorButton", "OrangeColorButton", "GreenColorButton"};
const std::vector<std::string> kRightBand = {"PlayButton",   "PlayInLoopButton", "ReplayButton", "UndoButton",
                                             "Size1_Button", "Size2_Button",     "Size3_Button", "Size4_Button",
                                             "Size5_Button", "Size6_Button"};
// Takes the first widget on the object or below it, so an object without its own widget reports a
// child's depth; with none at all, Part throws.
int Depth(const engine::GameObject* o) { return SlateFixture::Part<ui::Widget>(o).depth(); }
}  // namespace

class SlateScene : public SlateFixture {};

TEST_F(SlateScene, ButtonsSitInTheSideBandsLargeEnoughAndApart) {
    // Mark the custom crayon too, so every enlarged state is on screen at once.
    Object("ChooseColorButton")->localScale({1.2f, 1.2f, 1.25f});
    // Each new box is compared with those already stored here, so each pair of the 19 buttons is
    // checked once, across both bands.
    std::vector<std::pair<std::string, ui::ScreenRect>> boxes;
    for (const auto* band : {&kLeftBand, &kRightBand}) {
        for (const auto& name : *band) {
            auto* o = Object(name);
            const auto& sprite = Part<ui::Sprite>(o);
            EXPECT_TRUE(ui::SpriteAtlas::Size(sprite.spriteName()).has_value()) << name << ": " << sprite.spriteName();
            const auto box = Part<ui::BoxCollider>(o).ScreenBounds();
            // Stops the test here, because the checks below dereference the bounds.
            ASSERT_TRUE(box.has_value()) << name;
            // On the 1280-pixel screen the left band ends at 95 and the right one starts at 1185.
            if (band == &kLeftBand)
                EXPECT_LE(box->left + box->width, 95) << name;
            else
                EXPECT_GE(box->left, 1280 - 95) << name;
            EXPECT_GE(box->left, 0) << name;
            EXPECT_LE(box->left + box->width, 1280) << name;
            EXPECT_GE(box->top, 0) << name;
            EXPECT_LE(box->top + box->height, 720) << name;
            EXPECT_GE(box->width, 60) << name;
            EXPECT_GE(box->height, 48) << name;
            for (const auto& [other, b] : boxes) {
                // Shared edges count as apart: a box from 100 to 160 does not overlap one that
                // starts at 160.
                const bool apart = box->left >= b.left + b.width || b.left >= box->left + box->width ||
                                   box->top >= b.top + b.height || b.top >= box->top + box->height;
                EXPECT_TRUE(apart) << name << " overlaps " << other;
            }
            boxes.emplace_back(name, *box);
        }
    }
    // The canvas wired its eighteen buttons.
    for (const auto* band : {&kLeftBand, &kRightBand}) {
        for (const auto& name : *band) {
            // The exit button is held by the canvas's _WriteSceenScript instead, which leaves 8 +
            // 10 = 18 buttons.
            if (name == "ExitButton") continue;
            EXPECT_NE(Object(name)->GetComponent<ui::TapListener>(), nullptr) << name;
        }
    }
}

TEST_F(SlateScene, ObjectsAndCamerasAreArrangedForTheCanvas) {
    auto& c = Canvas();
    EXPECT_EQ(Ref(c.m_DotIndicator).parent(), c.gameObject());
    auto* strokes = Object("Parent");
    EXPECT_EQ(strokes->parent(), engine->sceneRoot());
    // With no offset or scale here, the parent leaves the coordinates of the strokes below it
    // unchanged.
    EXPECT_EQ(strokes->localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(strokes->localScale(), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(Ref(c.drawCamera()).orthographicSize(), 1.0f);
    EXPECT_TRUE(Ref(c.drawCamera()).RendersLayer(strokes->layer()));
    auto* ui = engine::Camera::ForLayer(c.gameObject()->layer());
    ASSERT_NE(ui, nullptr);
    EXPECT_NE(ui, c.drawCamera().get());
    // The orthographic size is half the visible height: 2 * 360 = 720 units on 720 pixels, so one
    // UI unit is one pixel at this size.
    EXPECT_EQ(ui->orthographicSize(), 360.0f);
    EXPECT_EQ(Ref(c.m_UIPanel).width(), 1280.0f);
    EXPECT_EQ(Ref(c.m_UIPanel).height(), 720.0f);
    EXPECT_EQ(Object("PlayButton")->GetComponent<ui::Sprite>(), c.m_PlayButtonImage.get());
    EXPECT_EQ(Ref(c._WriteSceenScript).m_ExitButton, Object("ExitButton"));
    EXPECT_TRUE(Ref(c._WriteSceenScript).isDrawEnable);
    for (const char* hidden : {"MovingDuster", "BlackDusterBg", "ChooseColorPanel", "DotIndicator"})
        EXPECT_FALSE(Object(hidden)->activeSelf()) << hidden;
    for (const char* part : {"ColorDisplay", "RedSlider", "GreenSlider", "BlueSlider", "RedValue", "GreenValue",
                             "BlueValue", "Close"})
        EXPECT_EQ(Object(part)->parent(), Object("ChooseColorPanel")) << part;

    // Bottom to top.
    const std::vector<std::string> order = {"BackGround", "DotIndicator", "RedColorButton", "BlackDusterBg",
                                            "MovingDuster", "ChooseColorPanel"};
    // Comparing neighbours is enough, since strictly rising depths put the whole list in order.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(Depth(Object(order[i - 1])), Depth(Object(order[i]))) << order[i - 1] << " / " << order[i];
}

TEST_F(SlateScene, SortLayerScriptsMoveTheirRenderersToTheForeground) {
    auto* lines = engine->Create("Lines", Object("Parent"));
    auto* own = lines->AddComponent<engine::LineRenderer>();
    auto* below = engine->Create("Child", lines)->AddComponent<engine::LineRenderer>();
    // The order is assigned after AddComponent has returned, so the script must apply it later, in
    // the frame run below. The child renderer already exists by then and must receive it too.
    lines->AddComponent<LineRendererSortLayerScript>()->iSortingOrder = 3;
    auto* fx = engine->Create("Fx", Object("Parent"));
    auto* ownFx = fx->AddComponent<engine::ParticleSystemRenderer>();
    auto* belowFx = engine->Create("Child", fx)->AddComponent<engine::ParticleSystemRenderer>();
    fx->AddComponent<ParticleSortLayerScript>()->iSortingOrder = 4;
    Frames(1);
    for (const auto* r : {own, below}) {
        EXPECT_EQ(r->sortingLayerName(), "foreground");
        EXPECT_EQ(r->sortingOrder(), 3);
    }
    for (const auto* r : {ownFx, belowFx}) {
        EXPECT_EQ(r->sortingLayerName(), "foreground");
        EXPECT_EQ(r->sortingOrder(), 4);
    }
}

TEST(StrokePoints, EqualPointsAreFoundWhateverTheirBits) {
    StrokePointSet set;
    EXPECT_TRUE(set.Insert({0.0f, 0.25f, 0}));
    // Zero and minus zero compare equal but differ in the sign bit, so a lookup on raw bits would
    // store this point twice.
    EXPECT_FALSE(set.Insert({-0.0f, 0.25f, -0.0f}));  // equal, though the bits differ
    EXPECT_TRUE(set.Contains({-0.0f, 0.25f, 0}));
    EXPECT_FALSE(set.Contains({0.25f, 0.0f, 0}));
    EXPECT_TRUE(set.Insert({0.25f, 0.0f, 0}));
    // The next float above 0.25 is a different point: equality has no tolerance. It is the third
    // one stored, after the first point and the one with x and y swapped.
    EXPECT_TRUE(set.Insert({0.0f, std::nextafter(0.25f, 1.0f), 0}));
    EXPECT_EQ(set.size(), 3u);
    set.Clear();
    // Inserting the first point succeeds again only if Clear really forgot it.
    EXPECT_TRUE(set.Insert({0.0f, 0.25f, 0}));
}
