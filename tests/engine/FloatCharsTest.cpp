/*
 * Holds the engine's own float formatting and parsing against std::to_chars and std::from_chars,
 * which serve as the reference. Formatting is checked on edge values and seeded random samples,
 * each of which must also survive a round trip bit for bit. Parsing is checked on well-formed,
 * malformed and out-of-range text, where the error and the stopping point count as much as the
 * value.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/FloatChars.h"

namespace {

using engine::FloatChars;

template <class T>
std::string StdShortest(T v) {
    // Far more than the shortest form of a double needs. The text has no terminating zero, so its
    // length comes from the end pointer.
    char buf[128];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

template <class T>
std::vector<T> Samples() {
    std::vector<T> out = {T(0.1), T(1), T(-2.5), T(100), T(1e6), T(123456), T(1234567), T(0.0001), T(1e-5),
                          T(3.14159265358979), T(1) / T(3), std::numeric_limits<T>::max(),
                          std::numeric_limits<T>::min(), std::numeric_limits<T>::denorm_min(),
                          std::numeric_limits<T>::lowest(), T(1e20), T(1e-30), T(-0.0)};
    // The fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937_64 rng(20);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    for (int i = 0; i < 4000; ++i) out.push_back(static_cast<T>(mantissa(rng) * std::pow(10.0, exponent(rng))));
    return out;
}

// The fallback writes exactly what the standard library writes, and reads it back exactly.
template <class T>
void CheckAgainstStd() {
    for (const T v : Samples<T>()) {
        const std::string text = FloatChars::Shortest(v);
        // ASSERT leaves this function at the first mismatch, so one broken type does not print
        // thousands of failures, and the other type is still checked.
        ASSERT_EQ(text, StdShortest(v)) << "value " << static_cast<double>(v);
        T back{};
        const auto r = FloatChars::Parse(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.error, std::errc()) << text;
        // The parser must use up the whole text; stopping early could still give a plausible
        // value.
        ASSERT_EQ(r.end, text.data() + text.size()) << text;
        // Compares bits, because == would accept 0.0 for -0.0 and miss a lost sign.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
    }
}

TEST(FloatCharsTest, ShortestMatchesToCharsAndRoundTrips) {
    CheckAgainstStd<double>();
    CheckAgainstStd<float>();
    EXPECT_EQ(FloatChars::Shortest(std::numeric_limits<double>::infinity()), StdShortest(HUGE_VAL));
    EXPECT_EQ(FloatChars::Shortest(-std::numeric_limits<float>::infinity()), StdShortest(-HUGE_VALF));
}

// Every case is read by both; what they report (error, stop, value) must agree.
TEST(FloatCharsTest, ParseAgreesWithFromChars) {
    const std::vector<std::string> cases = {
        "1.5", "-0", "  1", "+1", "0x10", "", "-", "abc", "1.5x", "1e", "1e+", "1e400", "-1e400", "1e-400",
        ".5", "5.", "inf", "-infinity", "nan", "1,5", "00012", "1e-310", "3.4028236e38", "\t2", "--1", "-.e1"};
    for (const auto& text : cases) {
        // Both start from the same value, so a parser that writes its output on an error where the
        // other leaves it alone is caught.
        double mine = 7, theirs = 7;
        const auto r = FloatChars::Parse(text.data(), text.data() + text.size(), mine);
        const auto s = std::from_chars(text.data(), text.data() + text.size(), theirs);
        EXPECT_EQ(r.error, s.ec) << "'" << text << "'";
        EXPECT_EQ(r.end - text.data(), s.ptr - text.data()) << "'" << text << "'";
        // NaN is unequal even to itself, so its value is not compared; error and stopping point
        // already have been.
        if (!std::isnan(theirs)) {
            EXPECT_EQ(mine, theirs) << "'" << text << "'";
        }
        // Repeated for float because the limits differ: 1e-310 and 3.4028236e38 fit a double but
        // are out of range here.
        float mineF = 7, theirsF = 7;
        const auto rf = FloatChars::Parse(text.data(), text.data() + text.size(), mineF);
        const auto sf = std::from_chars(text.data(), text.data() + text.size(), theirsF);
        EXPECT_EQ(rf.error, sf.ec) << "float '" << text << "'";
        EXPECT_EQ(rf.end - text.data(), sf.ptr - text.data()) << "float '" << text << "'";
        if (!std::isnan(theirsF)) {
            EXPECT_EQ(mineF, theirsF) << "float '" << text << "'";
        }
    }
}

}  // namespace
