/*
 * Checks the dot paths of the capital and small letters as data, then as placed on screens of
 * three shapes, and finally how broken data is reported. The strokes come from WriteAlphabet in
 * letter units, and LetterLayout turns them into screen positions inside a writing area. A table
 * of the two sets lets one loop run the same checks on both, and the trace names the set and
 * letter of a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "learn/LetterLayout.h"
#include "learn/LearnFixture.h"

namespace {

class LetterStrokes : public LearnFixture {};

// One row for each letter set. The member pointer picks which strokes are read from a letter, so
// the loops need no branch for capitals or small letters.
struct Set {
    const char* name;
    std::vector<WriteAlphabet::Stroke> (WriteAlphabet::*strokes)() const;
    float top;        // highest a dot may be, letter units
    // Small letters may start much lower, at 25 against 75 for capitals.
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
            // Calls whichever stroke getter the row names on this letter.
            const auto strokes = ((*letter).*set.strokes)();
            ASSERT_FALSE(strokes.empty());
            EXPECT_GE(strokes.front().front().y, set.firstFrom) << "the letter starts at its top";
            size_t dots = 0;
            for (const auto& stroke : strokes) {
                ASSERT_FALSE(stroke.empty());
                dots += stroke.size();
                bool upright = true, level = true;
                for (size_t i = 0; i < stroke.size(); ++i) {
                    EXPECT_GE(stroke[i].y, LetterLayout::DESCENDER);
                    EXPECT_LE(stroke[i].y, set.top);
                    if (i == 0) continue;
                    // The straight distance between neighbouring dots: a move of 3 across and 4 up
                    // is 5, which lies within the allowed 4 to 18.
                    const float step = std::hypot(stroke[i].x - stroke[i - 1].x, stroke[i].y - stroke[i - 1].y);
                    EXPECT_GT(step, 4.0f) << "dot " << i + 1 << " sits on the one before";
                    EXPECT_LT(step, 18.0f) << "dot " << i + 1 << " is out of the path";
                    // Compared with the stroke's first dot and not the previous one, so a slow
                    // drift adds up and a slanted stroke isn't taken for an upright one.
                    upright = upright && std::abs(stroke[i].x - stroke[0].x) < 0.01f;
                    level = level && std::abs(stroke[i].y - stroke[0].y) < 0.01f;
                }
                // A single dot leaves both flags true, though it has no direction to check, hence
                // the size test.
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

// On a 4:3 tablet, a 16:9 and a long 19.5:9 phone, every dot of every letter lies inside the
// writing area by a dot's radius, and capitals share one height.
TEST_F(LetterStrokes, EveryDotLiesInsideTheWritingAreaOfTheScreen) {
    const auto letters = WriteAlphabetManager::AllItems();
    ASSERT_TRUE(letters);
    // At a height of 720 these widths give the three shapes: 960/720 is 4:3, 1280/720 is 16:9 and
    // 1560/720 is 19.5:9.
    for (const float uiWidth : {960.0f, 1280.0f, 1560.0f}) {
        const auto area = LetterLayout::ForScreen(uiWidth);
        ASSERT_GT(area.right - area.left, 300) << uiWidth;
        float capTop = 0;
        for (const auto& letter : *letters)
            for (const auto& set : kSets) {
                SCOPED_TRACE(Name(*letter, set) + " at width " + std::to_string(uiWidth));
                const auto placed = LetterLayout::Place(((*letter).*set.strokes)(), area);
                for (const auto& stroke : placed)
                    for (const auto& p : stroke) EXPECT_TRUE(area.Contains(p, -1)) << p.x << ", " << p.y;
                // E is the sample for the height of capitals: its first stroke starts on the top
                // line. If E were not found, capTop would stay 0 and be compared with the area's
                // top as it is.
                if (set.strokes == &WriteAlphabet::Strokes && letter->Id() == "E") capTop = placed[0][0].y;
            }
        EXPECT_NEAR(capTop, area.top, 0.5f) << "E's top dot sits on the top line at width " << uiWidth;
    }
}

TEST_F(LetterStrokes, MalformedStrokeDataNamesTheLetterAndTheDot) {
    // Three kinds of data: A has text where a number belongs, B has a dot with three coordinates,
    // and C has no strokes at all.
    WriteCache("WriteAlphabets", R"({"WriteAlphabets": [
        {"id": "A", "sq": 1, "strokes": [[[1, 2], [3, "x"]]]},
        {"id": "B", "sq": 2, "strokes": [[[1, 2, 3]]]},
        {"id": "C", "sq": 3}]})");
    const auto a = WriteAlphabetManager::GetWriteAlphabetById("A");
    const auto b = WriteAlphabetManager::GetWriteAlphabetById("B");
    // The letters load despite their bad strokes, because the data is checked when Strokes() is
    // called.
    ASSERT_TRUE(a && b);
    try {
        a->Strokes();
        ADD_FAILURE() << "a text coordinate was read";
    } catch (const engine::InvalidCastError& e) {
        // Strokes and dots are counted from 1 in the message, so the text at index 1 of the first
        // stroke is dot 2 of stroke 1.
        EXPECT_NE(std::string(e.what()).find("letter A 'strokes' stroke 1 dot 2"), std::string::npos) << e.what();
    }
    EXPECT_THROW(b->Strokes(), engine::InvalidCastError);
    // A letter without the key is not an error and gives an empty list.
    EXPECT_TRUE(WriteAlphabetManager::GetWriteAlphabetById("C")->Strokes().empty());
}
