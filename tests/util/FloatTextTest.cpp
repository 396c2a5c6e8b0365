/*
 * Checks that numbers print as their shortest round-trip decimal text, and that negative zero
 * loses its sign.
 */
#include <gtest/gtest.h>

#include "util/FloatText.h"

TEST(FloatText, ShortestRoundTripForms) {
    EXPECT_EQ(FloatText::Shortest(1.0f), "1");
    EXPECT_EQ(FloatText::Shortest(2.5f), "2.5");
    EXPECT_EQ(FloatText::Shortest(0.014f), "0.014");
    EXPECT_EQ(FloatText::Shortest(0.1), "0.1");
    EXPECT_EQ(FloatText::Shortest(-0.0), "0");
    EXPECT_EQ(FloatText::Bool(true), "True");
}
