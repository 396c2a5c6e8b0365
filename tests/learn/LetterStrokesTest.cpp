/*
 * Checks the dots that make up each letter, first as raw data in letter units and then placed on
 * screens of eight sizes. Both walks go over the whole alphabet and both entries of kSets,
 * fetching the strokes through the accessor stored in the entry. Placement runs from
 * ScreenLayout's frame to LetterLayout's plan, and from the plan's writing area to a centre and
 * scale. A last test feeds in broken stroke data and checks what the error says.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "learn/LetterLayout.h"
#include "learn/LearnFixture.h"
#include "platform/engine/Errors.h"
#include "platform/ui/ScreenLayout.h"

namespace {

class LetterStrokes : public LearnFixture {};

struct Set {
    const char* name;
    // A pointer to the accessor lets one loop serve both sets. It is called on a letter as
    // ((*letter).*set.strokes)().
    std::vector<WriteAlphabet::Stroke> (WriteAlphabet::*strokes)() const;
    float top;        // highest a dot may be, letter units
    float firstFrom;  // the first dot of the letter is at least this high
};
const Set kSets[] = {{"capital", &WriteAlphabet::Strokes, 100, 75},
                     {"small", &WriteAlphabet::SmallStrokes, 100, 25}};

std::string Name(const WriteAlphabet& letter, const Set& set) {
    return std::string(set.name) + " " + letter.Id().value_or("?");
}

}  // namespace

// Every letter of both sets has dots on paths a finger can follow, between the writing lines,
// starting high and in the direction a child is taught to write.
TEST_F(LetterStrokes, EveryLetterHasItsDotsInWritingOrder) {
    const auto letters = WriteAlphabetManager::AllItems();
    ASSERT_TRUE(letters);
    ASSERT_EQ(letters->size(), 26u);
    for (const auto& letter : *letters)
        for (const auto& set : kSets) {
            SCOPED_TRACE(Name(*letter, set));
            const auto strokes = ((*letter).*set.strokes)();
            ASSERT_FALSE(strokes.empty());
            // The y axis points up, so a greater y is higher on the letter. A capital must begin
            // at 75 or above, a small letter at 25 or above.
            EXPECT_GE(strokes.front().front().y, set.firstFrom) << "the letter starts at its top";
            size_t dots = 0;
            for (const auto& stroke : strokes) {
                ASSERT_FALSE(stroke.empty());
                dots += stroke.size();
                // Both flags start true and fall as soon as a dot strays 0.01 or more from the
                // first dot's x or y. A slanted or curved stroke loses both, and no direction is
                // then asked of it.
                bool upright = true, level = true;
                for (size_t i = 0; i < stroke.size(); ++i) {
                    EXPECT_GE(stroke[i].y, LetterLayout::DESCENDER);
                    EXPECT_LE(stroke[i].y, set.top);
                    if (i == 0) continue;
                    // The straight distance to the dot before must lie between 4 and 18. Dots 3
                    // across and 4 up from each other are 5 apart and pass, while dots 3 apart
                    // count as stacked.
                    const float step = std::hypot(stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y);
                    EXPECT_GT(step, 4.0f) << "dot " << i + 1 << " sits on the one before";
                    EXPECT_LT(step, 18.0f) << "dot " << i + 1 << " is out of the path";
                    upright = upright && std::abs(stroke[i].x - stroke[0].x) < 0.01f;
                    level = level && std::abs(stroke[i].y - stroke[0].y) < 0.01f;
                }
                // A stroke of a single dot keeps both flags, but its first and last dot are the
                // same, so the strict comparisons would fail without the size check.
                if (stroke.size() > 1 && upright) {
                    EXPECT_LT(stroke.back().y, stroke.front().y) << "down strokes go down";
                }
                if (stroke.size() > 1 && level) {
                    EXPECT_GT(stroke.back().x, stroke.front().x) << "across goes left to right";
                }
            }
            EXPECT_GE(dots, 4u);
        }
}

namespace {
// Two areas are apart when one ends before the other begins on either axis. Edges that touch count
// as apart, since the comparisons allow equality.
bool Apart(const ui::Rect& a, const LetterLayout::Area& b) {
    return a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
}
}  // namespace

// On tablets and phones either way up, the letter's area lies on the screen, clear of the
// button groups and the stars; every dot of every letter lies inside it, the capitals at one
// height; an upright screen gets rows of buttons and a letter larger than columns would leave.
TEST_F(LetterStrokes, EveryDotLiesInsideTheWritingAreaOfTheScreen) {
    const auto letters = WriteAlphabetManager::AllItems();
    ASSERT_TRUE(letters);
    const engine::Vec2 topRow{712, 150}, bottomRow{716, 190};  // the scene's two groups in a row
    for (const auto& [w, h] : {std::pair{1024, 768}, {1280, 800}, {1280, 720}, {2560, 1080}, {768, 1024},
                              {600, 960}, {1080, 2340}, {390, 844}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const auto frame = ui::ScreenLayout::FrameFor(w, h, {}, 60, 340);
        const auto plan = LetterLayout::ForScreen(frame.content, frame.safe, frame.banner, topRow, bottomRow, 0.79f);
        EXPECT_EQ(plan.rows, h > w);
        const auto& area = plan.writing;
        EXPECT_GE(area.left, frame.screen.left);
        EXPECT_LE(area.right, frame.screen.right);
        EXPECT_GE(area.bottom, frame.screen.bottom);
        EXPECT_LE(area.top, frame.content.top);
        for (const auto* strip : {&plan.first, &plan.second, &plan.stars}) EXPECT_TRUE(Apart(*strip, area));
        // The fit turns letter units into screen units: a dot is scaled about the box and then
        // moved by the centre. With a centre x of 100 and a scale of 2.5, a dot at 10 lands at
        // 125.
        const auto fit = LetterLayout::FitInto(area);
        EXPECT_GT(fit.scale, 2.0f) << "a letter a child can trace";
        float capTop = 0;
        for (const auto& letter : *letters)
            for (const auto& set : kSets) {
                SCOPED_TRACE(Name(*letter, set));
                const auto placed = LetterLayout::Place(((*letter).*set.strokes)(), LetterLayout::LETTER_BOX);
                for (const auto& stroke : placed)
                    for (const auto& d : stroke) {
                        const engine::Vec2 p{fit.centre.x + d.x * fit.scale, fit.centre.y + d.y * fit.scale};
                        EXPECT_TRUE(area.Contains(p, -1)) << p.x << ", " << p.y;
                    }
                // The first dot of E stands for the height of the capitals. It must come within
                // half a unit of the letter box's top line on the screen.
                if (set.strokes == &WriteAlphabet::Strokes && letter->Id() == "E")
                    capTop = fit.centre.y + placed[0][0].y * fit.scale;
            }
        EXPECT_NEAR(capTop, fit.centre.y + LetterLayout::LETTER_BOX.top * fit.scale, 0.5f) << "E's top on the top line";
    }
    // An area turned inside out has no usable scale, so it is refused instead of giving a zero or
    // negative one.
    EXPECT_THROW(LetterLayout::FitInto({10, -10, 0, 100}), engine::ArgumentError);
}

TEST_F(LetterStrokes, MalformedStrokeDataNamesTheLetterAndTheDot) {
    // A has text where a number belongs, B has a dot of three numbers and C has no strokes at all.
    // The letters still load, because the coordinates are checked when Strokes() is called.
    WriteCache("WriteAlphabets", R"({"WriteAlphabets": [
        {"id": "A", "sq": 1, "strokes": [[[1, 2], [3, "x"]]]},
        {"id": "B", "sq": 2, "strokes": [[[1, 2, 3]]]},
        {"id": "C", "sq": 3}]})");
    const auto a = WriteAlphabetManager::GetWriteAlphabetById("A");
    const auto b = WriteAlphabetManager::GetWriteAlphabetById("B");
    ASSERT_TRUE(a && b);
    try {
        a->Strokes();
        ADD_FAILURE() << "a text coordinate was read";
    } catch (const engine::InvalidCastError& e) {
        // The message counts strokes and dots from 1, so the bad value at indexes 0 and 1 is
        // reported as stroke 1 dot 2.
        EXPECT_NE(std::string(e.what()).find("letter A 'strokes' stroke 1 dot 2"), std::string::npos) << e.what();
    }
    EXPECT_THROW(b->Strokes(), engine::InvalidCastError);
    EXPECT_TRUE(WriteAlphabetManager::GetWriteAlphabetById("C")->Strokes().empty());
}
