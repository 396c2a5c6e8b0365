/*
 * Checks that letters map to six button backgrounds in a repeating cycle, and that random picks
 * follow the same uneven shares.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/engine/Errors.h"
#include "platform/engine/Random.h"
#include "shell/Constants.h"

TEST(Constants, LetterBackgrounds) {
    // The sprite number is the letter's position, counted from 0, modulo 6, plus 1: y is 24, so it
    // gets 1; z is 25, so it gets 2.
    const std::map<std::string, std::string> expected{
        {"a", "Letter_Button_Bg_1"}, {"g", "Letter_Button_Bg_1"}, {"y", "Letter_Button_Bg_1"},
        {"b", "Letter_Button_Bg_2"}, {"z", "Letter_Button_Bg_2"}, {"c", "Letter_Button_Bg_3"},
        {"u", "Letter_Button_Bg_3"}, {"d", "Letter_Button_Bg_4"}, {"v", "Letter_Button_Bg_4"},
        {"e", "Letter_Button_Bg_5"}, {"w", "Letter_Button_Bg_5"}, {"f", "Letter_Button_Bg_6"},
        {"x", "Letter_Button_Bg_6"},
    };
    for (const auto& [letter, sprite] : expected) EXPECT_EQ(Constants::GetButtonBgFromLetter(letter), sprite) << letter;
    for (const char* bad : {"A", "", "ab", "1"}) EXPECT_THROW(Constants::GetButtonBgFromLetter(bad), engine::KeyNotFoundError) << bad;
}

TEST(Constants, RandomBackgroundsFollowTheLetterCounts) {
    // A fixed seed repeats the same draws on every run.
    engine::Random::InitState(12345);
    std::map<std::string, int> seen;
    const int draws = 26000;
    for (int i = 0; i < draws; ++i) ++seen[Constants::GetButtonBgByRandom()];
    // Must come before the lookups below, since seen[...] would insert a missing name.
    ASSERT_EQ(seen.size(), 6u);
    // Sprites 1 and 2 cover five letters each, the others four: 5000 and 4000 expected.
    EXPECT_NEAR(seen["Letter_Button_Bg_1"], 5000, 300);
    EXPECT_NEAR(seen["Letter_Button_Bg_2"], 5000, 300);
    for (const char* s : {"Letter_Button_Bg_3", "Letter_Button_Bg_4", "Letter_Button_Bg_5", "Letter_Button_Bg_6"})
        EXPECT_NEAR(seen[s], 4000, 300) << s;
}
