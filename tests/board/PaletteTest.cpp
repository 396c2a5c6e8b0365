/*
 * Taps the palette's crayons on a running slate and checks what each tap changes: the canvas's
 * current colour or width, the one crayon that stands enlarged, the count of tap sounds, and the
 * look of the next stroke. The fixture's mark checks walk a whole row of crayons, so a mark left
 * behind on an earlier choice fails too. Colour and width are separate choices, and the tests
 * check that changing one leaves the other alone. The last test changes both while a stroke is
 * still being drawn.
 */
#include <string>
#include <vector>

#include "SlateFixture.h"
#include "platform/ui/Sprite.h"

using engine::Color;
using engine::Vec3;

namespace {
const Vec3 kPlain{1, 1, 1};
const Vec3 kMarked{1.15f, 1.35f, 1.25f};
const Vec3 kMarkedCustom{1.2f, 1.2f, 1.25f};
const std::vector<std::string> kColourCrayons = {"ChooseColorButton", "RedColorButton",    "YellowColorButton",
                                                 "BlueColorButton",   "PurpleColorButton", "OrangeColorButton",
                                                 "GreenColorButton"};
// Expected twice over: as the custom crayon's own tint at start, and as the colour that tapping it
// selects.
Color Stored() { return {66 / 255.0f, 194 / 255.0f, 1, 1}; }
}  // namespace

class Palette : public SlateFixture {
protected:
    // Exactly `marked` stands enlarged among the colour crayons.
    void ExpectColourMark(const std::string& marked) {
        for (const auto& name : kColourCrayons) {
            // With red marked, red wants kMarked and the other six kPlain; kMarkedCustom applies
            // only when the custom crayon is itself the marked one.
            const Vec3 want = name != marked ? kPlain : name == "ChooseColorButton" ? kMarkedCustom : kMarked;
            EXPECT_EQ(Object(name)->localScale(), want) << name << " with " << marked << " marked";
        }
        EXPECT_EQ(Object("ChooseColorOutterLine")->activeSelf(), marked == "ChooseColorButton");
    }
    void ExpectSizeMark(int marked) {
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(Object("Size" + std::to_string(n) + "_Button")->localScale(), n == marked ? kMarked : kPlain)
                << n << " with " << marked << " marked";
    }
    // The colour and width of a stroke started now.
    std::pair<Color, float> NextStroke() {
        // A press and release on one spot is enough to add a stroke object. These dabs pile up
        // over a test's calls, so the newest is read from the back.
        Down(Screen(0, 0));
        Up(Screen(0, 0));
        const auto& line = Line(Canvas().strokeObjects().back());
        return {line.startColor(), line.startWidth()};
    }
};

TEST_F(Palette, StartsWithYellowTheSecondWidthAndTheStoredCustomTint) {
    auto& c = Canvas();
    EXPECT_EQ(c.colour(), (Color{1, 1, 0, 1}));
    EXPECT_EQ(c.width(), 0.014f);
    ExpectColourMark("YellowColorButton");
    ExpectSizeMark(2);
    EXPECT_EQ(Part<ui::Sprite>(Object("ChooseColorButton")).color(), Stored());
    EXPECT_EQ(TapSounds(), 0);
}

TEST_F(Palette, EachColourCrayonSelectsMarksAndSounds) {
    struct Case {
        std::string button;
        Color colour;
    };
    // Custom and yellow come twice in a row: a second tap must keep the crayon selected and still
    // sound, not switch it off. Yellow, the starting colour, comes last so that choosing it is a
    // real change.
    const Case cases[] = {{"RedColorButton", {1, 0, 0, 1}},      {"BlueColorButton", {0, 0, 1, 1}},
                          {"PurpleColorButton", {1, 0, 1, 1}},   {"OrangeColorButton", {1, 0.5f, 0, 1}},
                          {"GreenColorButton", {0, 1, 0, 1}},    {"ChooseColorButton", Stored()},
                          {"ChooseColorButton", Stored()},       {"YellowColorButton", {1, 1, 0, 1}},
                          {"YellowColorButton", {1, 1, 0, 1}}};
    auto& c = Canvas();
    int sounds = TapSounds();
    for (const auto& k : cases) {
        Tap(k.button);
        EXPECT_EQ(TapSounds(), ++sounds) << k.button;
        EXPECT_EQ(c.colour(), k.colour) << k.button;
        ExpectColourMark(k.button);
        EXPECT_EQ(NextStroke().first, k.colour) << k.button;
        EXPECT_EQ(c.width(), 0.014f) << k.button;
    }
}

TEST_F(Palette, EachWidthCrayonSelectsItsMultipleOfTheBaseWidth) {
    auto& c = Canvas();
    int sounds = TapSounds();
    // 2 is the starting width, so it is tapped only after 6 has replaced it. Crayon 5, for
    // example, gives 5 * 0.007 = 0.035.
    for (int n : {1, 3, 4, 5, 6, 2, 6}) {
        Tap("Size" + std::to_string(n) + "_Button");
        EXPECT_EQ(TapSounds(), ++sounds) << n;
        EXPECT_EQ(c.width(), static_cast<float>(n) * 0.007f) << n;
        ExpectSizeMark(n);
        ExpectColourMark("YellowColorButton");
        EXPECT_EQ(NextStroke().second, static_cast<float>(n) * 0.007f) << n;
    }
}

TEST_F(Palette, ACrayonChangedMidStrokeKeepsItsLookButIsRecorded) {
    auto& c = Canvas();
    Down(Screen(0, 0));
    Move(Screen(10, 0));
    // Pointer 1 taps the crayons while pointer 0 still holds the stroke down.
    Tap("RedColorButton", 1);
    Tap("Size6_Button", 1);
    Up(Screen(10, 0));
    const auto& line = Line(c.strokeObjects().at(0));
    EXPECT_EQ(line.startColor(), (Color{1, 1, 0, 1}));
    EXPECT_EQ(line.startWidth(), 0.014f);
    // The line on the slate keeps the yellow and 0.014 it began with, but the record takes the
    // crayons chosen before the release: red and 0.042.
    ASSERT_EQ(c.strokeColours().size(), 1u);
    EXPECT_EQ(c.strokeColours()[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(c.strokeWidths()[0], 6 * 0.007f);
}
