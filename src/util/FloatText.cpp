/*
 * Formats numbers through one template, instantiated separately for float and double because
 * widening would lengthen the text: 0.1f prints as 0.1, not 0.10000000149011612.
 */
#include "util/FloatText.h"

#include <charconv>
#include <cmath>

namespace {
template <class T>
std::string ShortestOf(T value, bool keepSign) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // The shortest form of a double takes at most 24 characters, so the buffer suffices.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, end);
    if (s == "-0" && !keepSign) s = "0";
    return s;
}
}  // namespace

std::string FloatText::Shortest(float value) { return ShortestOf(value, false); }
std::string FloatText::Shortest(double value) { return ShortestOf(value, false); }
std::string FloatText::RoundTrip(float value) { return ShortestOf(value, true); }
std::string FloatText::RoundTrip(double value) { return ShortestOf(value, true); }
std::string FloatText::Bool(bool value) { return value ? "True" : "False"; }
