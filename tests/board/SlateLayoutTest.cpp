#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/engine/Camera.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"

namespace {
int Depth(const engine::GameObject* o) { return SlateFixture::Part<ui::Widget>(o).depth(); }
bool Apart(const ui::ScreenRect& a, const ui::ScreenRect& b) {
    return a.left >= b.left + b.width || b.left >= a.left + a.width || a.top >= b.top + b.height ||
           b.top >= a.top + a.height;
}
}  // namespace

class SlateLayout : public BoardFixture {
protected:
    ui::ScreenRect Box(const std::string& name) const {
        auto r = Part<ui::BoxCollider>(Object(name)).ScreenBounds();
        if (!r) throw engine::InvalidOperationError("no bounds for " + name);
        return *r;
    }
};

// The buttons this screen and the menu add, beside the canvas's own, with every crayon marked
// as large as it gets.
TEST_F(SlateLayout, NewButtonsSitInTheBandsApartFromTheOthers) {
    Object("ChooseColorButton")->localScale({1.2f, 1.2f, 1.25f});
    Object("Size6_Button")->localScale({1.15f, 1.35f, 1.25f});
    Object("ZoomWidget")->SetActive(true);
    const std::vector<std::string> left = {"ExitButton",       "HomeButton",       "EditButton",
                                           "ChooseColorButton", "RedColorButton",   "YellowColorButton",
                                           "BlueColorButton",  "PurpleColorButton", "OrangeColorButton",
                                           "GreenColorButton", "ZoomInButton",     "ZoomOutButton"};
    const std::vector<std::string> right = {"OpenButton",   "PlayButton",   "PlayInLoopButton", "ReplayButton",
                                            "UndoButton",   "Size1_Button", "Size2_Button",     "Size3_Button",
                                            "Size4_Button", "Size5_Button", "Size6_Button"};
    std::vector<std::pair<std::string, ui::ScreenRect>> seen;
    for (const auto* band : {&left, &right}) {
        for (const auto& name : *band) {
            const auto box = Box(name);
            if (band == &left) {
                EXPECT_GE(box.left, 0) << name;
                EXPECT_LE(box.left + box.width, 95) << name;
            } else {
                EXPECT_GE(box.left, 1280 - 95) << name;
                EXPECT_LE(box.left + box.width, 1280) << name;
            }
            EXPECT_GE(box.top, 0) << name;
            EXPECT_LE(box.top + box.height, 720) << name;
            EXPECT_GE(box.height, 48) << name;
            const auto& sprite = Part<ui::Sprite>(Object(name));
            EXPECT_TRUE(ui::SpriteAtlas::Size(sprite.spriteName()).has_value()) << sprite.spriteName();
            for (const auto& [other, b] : seen) EXPECT_TRUE(Apart(box, b)) << name << " overlaps " << other;
            seen.emplace_back(name, box);
        }
    }

    // The closed menu panel lies off screen, but for its tab.
    const auto panel = Box("Bg");
    EXPECT_GE(panel.left, 1280);
    EXPECT_LE(panel.top, 0);
    EXPECT_GE(panel.top + panel.height, 720);
    // Open, it and its entries are on screen, clear of the tab.
    Tap("OpenButton");
    Frames(30);
    for (const char* name : {"Bg", "ChalkslateButton", "EnglishButton", "HindiButton", "MathButton",
                             "ShareButton", "RateUsButton", "OpenButton"}) {
        const auto box = Box(name);
        EXPECT_GE(box.left, 0) << name;
        EXPECT_LE(box.left + box.width, 1280.5f) << name;
    }
    EXPECT_TRUE(Apart(Box("OpenButton"), Box("Bg")));
}

TEST_F(SlateLayout, DrawingOrderAndReferences) {
    const std::vector<std::string> order = {"BackGround",   "White_Page", "English_NB", "DotIndicator",
                                            "PlayButton",   "MovingDuster", "Tex_MiniMap", "ChooseColorPanel",
                                            "OverLayBg",    "Bg",           "OpenButton",  "Exit_Panel_p3",
                                            "YesExitButton"};
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(Depth(Object(order[i - 1])), Depth(Object(order[i]))) << order[i - 1] << " / " << order[i];
    EXPECT_EQ(Depth(Object("English_NB")), Depth(Object("Hindi_NB")));
    EXPECT_EQ(Depth(Object("English_NB")), Depth(Object("Math_NB")));

    // The preview camera sits in the board screen's own units and is never taken for the UI
    // camera of its layer.
    auto& board = Board();
    EXPECT_EQ(Ref(board.m_MiniCamera).parent(), board.gameObject());
    auto& mini = Part<engine::Camera>(&Ref(board.m_MiniCamera));
    EXPECT_LT(mini.orthographicSize(), 360.0f);
    EXPECT_NE(engine::Camera::ForLayer(board.gameObject()->layer()), &mini);
    EXPECT_EQ(Ref(board._DrawLine).gameObject(), board.gameObject());
    EXPECT_EQ(board.gameModeScript.get(), &Menu());
    EXPECT_EQ(board.chooseColorScript.get(), &Picker());
    // The start-up objects: the initializer comes first in the scene.
    EXPECT_EQ(engine->sceneRoot()->children().front()->name(), "GameInitializer");
    for (const char* lifetime : {"GameManager", "AdsManager", "LoopBGSoundManager"})
        EXPECT_EQ(Object(lifetime)->parent(), engine->persistentRoot()) << lifetime;
}

// A window resized or a device turned: the screen is laid out again. Every control that can be
// touched (buttons, the open menu, the picker, the exit panel) lies on the screen and apart from
// the other controls of its band, keeps its size in UI units, and the slate takes the rest.
TEST_F(SlateLayout, EveryControlStaysOnScreenAfterAResize) {
    const std::vector<std::string> bands = {
        "ExitButton",        "HomeButton",      "EditButton",       "ChooseColorButton", "RedColorButton",
        "YellowColorButton", "BlueColorButton", "PurpleColorButton", "OrangeColorButton", "GreenColorButton",
        "ZoomInButton",      "ZoomOutButton",   "OpenButton",       "PlayButton",        "PlayInLoopButton",
        "ReplayButton",      "UndoButton",      "Size1_Button",     "Size2_Button",      "Size3_Button",
        "Size4_Button",      "Size5_Button",    "Size6_Button"};
    Object("ZoomWidget")->SetActive(true);
    Stroke(3);  // the play button shows
    Frames(1);
    std::vector<float> heights;  // in UI units, at the first size
    for (auto [w, h] : {std::pair{800, 600}, {540, 960}, {1280, 720}, {2400, 1080}, {480, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        backend->SetSize(w, h);
        Frames(1);
        const float ppu = static_cast<float>(h) / (Part<engine::Camera>(Object("UICamera")).orthographicSize() * 2);
        auto onScreen = [&](const std::string& name) {
            const auto b = Box(name);
            EXPECT_GE(b.left, -0.5f) << name;
            EXPECT_GE(b.top, -0.5f) << name;
            EXPECT_LE(b.left + b.width, static_cast<float>(w) + 0.5f) << name;
            EXPECT_LE(b.top + b.height, static_cast<float>(h) + 0.5f) << name;
            return b;
        };
        std::vector<ui::ScreenRect> seen;
        for (size_t i = 0; i < bands.size(); ++i) {
            const auto b = onScreen(bands[i]);
            for (const auto& other : seen) EXPECT_TRUE(Apart(b, other)) << bands[i];
            seen.push_back(b);
            // Crayons grow while marked, and the picker marks the custom one.
            const float units = b.height / ppu / Object(bands[i])->localScale().y;
            if (heights.size() < bands.size())
                heights.push_back(units);
            else
                EXPECT_NEAR(units, heights[i], 0.01f) << bands[i];
        }
        // The slate reaches from band to band and from top to bottom.
        const auto& panel = Part<ui::Panel>(Object("UIPanel"));
        EXPECT_NEAR(panel.width() * ppu, static_cast<float>(w), 0.5f);
        EXPECT_NEAR(panel.height() * ppu, static_cast<float>(h), 0.5f);
        // An empty slate's drawing area is the screen's; a drawing keeps its own, fitted (the
        // drawing-area tests).
        while (!Canvas().strokes().empty()) Tap("UndoButton");
        auto starts = [&](float x, float y) {
            Down({x, y});
            const bool drawing = Canvas().drawing();
            Up({x, y});
            return drawing;
        };
        EXPECT_TRUE(starts(95.5f * ppu, 1));
        EXPECT_TRUE(starts(static_cast<float>(w) - 95.5f * ppu, static_cast<float>(h) - 1));
        EXPECT_FALSE(starts(static_cast<float>(w) - 94 * ppu, static_cast<float>(h) / 2));

        Tap("OpenButton");
        Frames(30);
        for (const char* name : {"Bg", "ChalkslateButton", "EnglishButton", "HindiButton", "MathButton",
                                 "ShareButton", "RateUsButton", "OpenButton", "OverLayBg"})
            onScreen(name);
        Tap("OpenButton");
        Frames(30);
        Tap("EditButton");
        for (const char* name : {"ChooseColorPanel", "RedSlider", "GreenSlider", "BlueSlider", "Close"})
            onScreen(name);
        Tap("Close");
        Object("Exit_Panel_p3")->SetActive(true);
        for (const char* name : {"Exit_Panel_p3", "YesExitButton", "NoExitButton"}) onScreen(name);
        Object("Exit_Panel_p3")->SetActive(false);
    }
}
