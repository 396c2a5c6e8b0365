/*
 * Drives the colour panel as a user would, by taps, slider moves and drags, then compares labels,
 * swatch, slate colour and stored levels. A slider runs from 0 to 1 and its level is that value
 * times 255, rounded; the levels start at 66, 194 and 255. Moves reach the store only while the
 * panel is shown and ready, and only when a frame runs, so tests call Open() first and step a
 * frame before they check.
 */
#include <cmath>
#include <string>

#include "SlateFixture.h"
#include "prefs/DefaultLocalStorage.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

using engine::Color;

namespace {
// The app's backend, counting its flushes of the preference store.
class CountingStorage : public DefaultLocalStorage {
public:
    int saves = 0;
    // Counts the flush and still passes it on, so the preferences are saved as usual during the
    // test.
    void Save() override {
        ++saves;
        DefaultLocalStorage::Save();
    }
};
}  // namespace

class ColorPicker : public SlateFixture {
protected:
    ui::Slider& Slider(const std::string& name) { return Part<ui::Slider>(Object(name)); }
    std::string Text(const std::string& name) { return Part<ui::Label>(Object(name)).text(); }
    // One frame is not enough: after the first the picker still ignores its sliders, after the
    // second it stores their levels.
    void Open() {
        Tap("EditButton");
        Frames(2);  // ready 0.01 s after showing
    }
};

TEST_F(ColorPicker, OpensHiddenLikeStoredAndShowsTheLevelsOnceReady) {
    EXPECT_FALSE(Object("ChooseColorPanel")->activeSelf());
    Tap("RedColorButton");
    // Read after the red button's tap, so that only the edit button's sound is counted.
    const int sounds = TapSounds();
    Tap("EditButton");
    EXPECT_EQ(TapSounds(), sounds + 1);
    EXPECT_TRUE(Object("ChooseColorPanel")->activeInHierarchy());
    EXPECT_FLOAT_EQ(Slider("RedSlider").value(), 66 / 255.0f);
    EXPECT_FLOAT_EQ(Slider("GreenSlider").value(), 194 / 255.0f);
    EXPECT_EQ(Slider("BlueSlider").value(), 1.0f);

    // Until ready, a moved slider stores nothing.
    EXPECT_FALSE(Picker().isReady);
    Slider("RedSlider").value(0);
    Frames(1);
    EXPECT_EQ(Settings::get().iRed(), 66);
    // Put back before the picker becomes ready; left at 0, the next frame could store 0 and the
    // labels below would not read 66.
    Slider("RedSlider").value(66 / 255.0f);

    Frames(1);
    ASSERT_TRUE(Picker().isReady);
    EXPECT_EQ(Text("RedValue"), "66");
    EXPECT_EQ(Text("GreenValue"), "194");
    EXPECT_EQ(Text("BlueValue"), "255");
    EXPECT_EQ(Part<ui::Sprite>(Object("ColorDisplay")).color(), (Color{66 / 255.0f, 194 / 255.0f, 1, 1}));
    EXPECT_EQ(Canvas().colour(), (Color{1, 0, 0, 1}));  // opening changes no colour
}

TEST_F(ColorPicker, SliderLevelsRoundToTheNearestEvenWholeNumber) {
    Open();
    struct Case {
        float slider, level;
        std::string text;
    };
    // Halves go to the even neighbour: 127.5 up to 128, 128.5 and 2.5 down to 128 and 2.
    const Case cases[] = {{0.5f, 128, "128"},        {128.5f / 255.0f, 128, "128"}, {2.5f / 255.0f, 2, "2"},
                          {0, 0, "0"},               {1, 255, "255"},               {0.2f, 51, "51"}};
    for (const auto& k : cases) {
        // Guards the table itself: a half must survive the float division and multiplication
        // exactly. 128.5 / 255 * 255 * 2 has to give 257; slightly off, the case would no longer
        // test a tie.
        ASSERT_EQ(std::fmod(k.slider * 255.0f * 2, 1.0f), 0.0f) << "not a whole or half level: " << k.slider;
        Slider("GreenSlider").value(k.slider);
        Frames(1);
        EXPECT_EQ(Settings::get().iGreen(), k.level) << k.slider;
        EXPECT_EQ(Text("GreenValue"), k.text) << k.slider;
    }
}

TEST_F(ColorPicker, DraggingASliderMixesTheSwatch) {
    Open();
    auto bounds = Part<ui::Slider>(Object("BlueSlider")).ScreenBounds();
    ASSERT_TRUE(bounds.has_value());
    const float y = bounds->top + bounds->height / 2;
    // Pressed at the middle and pulled to the left end, which is value 0, so blue falls from 255
    // to 0 while red and green keep their levels.
    Down({bounds->left + bounds->width / 2, y});
    Move({bounds->left, y});
    Up({bounds->left, y});
    Frames(1);
    EXPECT_EQ(Settings::get().iBlue(), 0);
    EXPECT_EQ(Text("BlueValue"), "0");
    EXPECT_EQ(Part<ui::Sprite>(Object("ColorDisplay")).color(), (Color{66 / 255.0f, 194 / 255.0f, 0, 1}));
    EXPECT_TRUE(Canvas().strokePoints().empty());  // the drag drew nothing on the slate
}

TEST_F(ColorPicker, CloseSelectsTheMixWithTwoSoundsAndTheMixSurvivesARestart) {
    Open();
    Slider("RedSlider").value(1);
    Slider("GreenSlider").value(0);
    Slider("BlueSlider").value(0.5f);
    Frames(1);
    // Blue is 128 / 255 and not 0.5, because 0.5 * 255 = 127.5 is stored as 128.
    const Color mix{1, 0, 128 / 255.0f, 1};

    const int sounds = TapSounds();
    Tap("Close");
    EXPECT_EQ(TapSounds(), sounds + 2);
    EXPECT_FALSE(Object("ChooseColorPanel")->activeSelf());
    EXPECT_FALSE(Picker().isReady);
    auto& c = Canvas();
    EXPECT_EQ(c.colour(), mix);
    EXPECT_EQ(Part<ui::Sprite>(Object("ChooseColorButton")).color(), mix);
    EXPECT_EQ(Object("ChooseColorButton")->localScale(), (engine::Vec3{1.2f, 1.2f, 1.25f}));
    EXPECT_TRUE(Object("ChooseColorOutterLine")->activeSelf());
    EXPECT_EQ(Object("YellowColorButton")->localScale(), (engine::Vec3{1, 1, 1}));

    // Hidden, the sliders write nothing.
    Slider("RedSlider").value(0);
    Frames(3);
    EXPECT_EQ(Settings::get().iRed(), 255);

    // The engine goes first, then the preferences restart, and Launch() has only the saved levels
    // to start from. The reference c is not used past this point; Canvas() is asked again.
    engine.reset();
    RestartPreferences();
    Launch();
    EXPECT_EQ(Settings::get().iRed(), 255);
    EXPECT_EQ(Settings::get().iGreen(), 0);
    EXPECT_EQ(Settings::get().iBlue(), 128);
    EXPECT_EQ(Part<ui::Sprite>(Object("ChooseColorButton")).color(), mix);
    Tap("ChooseColorButton");
    EXPECT_EQ(Canvas().colour(), mix);
}

TEST_F(ColorPicker, ReopeningStartsAgainFromTheStoredColour) {
    Open();
    Slider("RedSlider").value(0.2f);
    Frames(1);
    Object("ChooseColorPanel")->SetActive(false);  // hidden without the close button
    Frames(1);
    // The store already holds red 51, but the button keeps the old mix of 66, 194 and 255: hiding
    // the panel this way does not select the new one.
    EXPECT_EQ(Part<ui::Sprite>(Object("ChooseColorButton")).color(), (Color{66 / 255.0f, 194 / 255.0f, 1, 1}));
    Open();
    EXPECT_FLOAT_EQ(Slider("RedSlider").value(), 51 / 255.0f);
    EXPECT_EQ(Text("RedValue"), "51");
}

TEST_F(ColorPicker, EachSliderMoveFlushesTheStoreOnceAndStillSlidersNever) {
    Open();
    auto counting = std::make_unique<CountingStorage>();
    // Taken before the pointer is moved away. The move hands over ownership but leaves the object
    // where it is, so the reference stays good while that storage is installed.
    auto& saves = counting->saves;
    LocalStorage::SetInstanceForTesting(std::move(counting));
    Frames(3);
    EXPECT_EQ(saves, 0) << "sliders that stay where they are";

    struct Move {
        const char* what;
        float red, green;  // slider values
        int saves;         // flushes for the frame after the move
    };
    // From the stored 66 and 194; 0.2 is level 51, and 0.2004 still rounds to 51.
    const Move moves[] = {{"red moves", 0.2f, 194 / 255.0f, 1},
                          {"red moves within its level", 0.2004f, 194 / 255.0f, 0},
                          {"red and green move together", 1, 0, 2},
                          {"nothing moves", 1, 0, 0}};
    for (const auto& m : moves) {
        Slider("RedSlider").value(m.red);
        Slider("GreenSlider").value(m.green);
        const int before = saves;
        Frames(1);
        EXPECT_EQ(saves - before, m.saves) << m.what;
        // Still written while the sliders move: the store holds what they show.
        EXPECT_EQ(engine::PreferenceStore::GetFloat("RED_COLOR"), std::nearbyint(m.red * 255.0f)) << m.what;
        EXPECT_EQ(engine::PreferenceStore::GetFloat("GREEN_COLOR"), std::nearbyint(m.green * 255.0f)) << m.what;
    }
    EXPECT_EQ(Text("RedValue"), "255");
    EXPECT_EQ(Text("GreenValue"), "0");
}
