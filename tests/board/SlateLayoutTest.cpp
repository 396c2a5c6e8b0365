#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/engine/Camera.h"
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
