/*
 * Reads and writes floating-point text on top of the C library's strtod_l, strtof_l and snprintf.
 * ParseOf first turns away or settles the inputs on which strtod and from_chars differ, then
 * converts a terminated copy. ShortestOf prints with one more digit at a time and feeds each
 * attempt back through ParseOf until the same value returns, so its output depends on ParseOf's
 * rounding.
 */
#include "platform/engine/FloatChars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace engine {
namespace {
// Created on the first call and kept until the program ends, so parsing never pays for newlocale
// again.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

// The unnamed last parameter only selects the overload for T; its pointer is never read.
double ToNumber(const char* text, char** end, double*) { return strtod_l(text, end, CLocale()); }
float ToNumber(const char* text, char** end, float*) { return strtof_l(text, end, CLocale()); }

template <class T>
FloatChars::Result ParseOf(const char* first, const char* last, T& value) {
    const FloatChars::Result none{first, std::errc::invalid_argument};
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod would take these; from_chars does not.
    if (p == last || std::strchr(" \t\n\v\f\r+-", *p)) return none;
    // strtod would read "0x1F" as hexadecimal. Here just the zero counts, and the end is left at
    // the 'x'; a leading minus gives -0.0.
    if (*p == '0' && p + 1 != last && (p[1] == 'x' || p[1] == 'X')) {
        value = first[0] == '-' ? T(-0.0) : T(0);
        return {p + 1, std::errc()};
    }
    const std::string text(first, last);  // strtod needs a terminated string
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older ERANGE would be taken
    // for this call's.
    errno = 0;
    const T v = ToNumber(text.c_str(), &end, static_cast<T*>(nullptr));
    if (end == text.c_str()) return none;
    // `end` points into the copy, so its offset is carried over to the caller's buffer.
    const char* stop = first + (end - text.c_str());
    // ERANGE may also accompany a subnormal result, which is still a usable number; an overflow to
    // infinity or an underflow to zero is refused.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

template <class T>
std::string ShortestOf(T value, int maxDigits) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char sci[64];
    int digits = 1;
    // The last precision is not tested: 17 digits for a double and 9 for a float always read back
    // exactly.
    for (; digits < maxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        T back{};
        ParseOf(sci, sci + std::strlen(sci), back);
        if (back == value) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    // The scientific form drops a ".", and its exponent keeps at least two digits, as to_chars does.
    const char* e = std::strchr(sci, 'e');
    const int exponent = std::atoi(e + 1);
    const std::string mantissa(static_cast<const char*>(sci), e);
    std::string scientific = mantissa + (exponent < 0 ? "e-" : "e+");
    const int absExp = std::abs(exponent);
    if (absExp < 10) scientific += '0';
    scientific += std::to_string(absExp);
    char fixed[400];
    // The decimals follow from the digits and the exponent: 1234.5 has 5 digits and exponent 3, so
    // 1 decimal. 100000 takes 6 characters against 5 for "1e+05", so the scientific form wins; a
    // tie goes to the fixed one.
    std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
    return std::strlen(fixed) <= scientific.size() ? std::string(fixed) : scientific;
}
}  // namespace

FloatChars::Result FloatChars::Parse(const char* first, const char* last, double& value) {
    return ParseOf(first, last, value);
}
FloatChars::Result FloatChars::Parse(const char* first, const char* last, float& value) {
    return ParseOf(first, last, value);
}
std::string FloatChars::Shortest(double value) { return ShortestOf(value, 17); }
std::string FloatChars::Shortest(float value) { return ShortestOf(value, 9); }

}  // namespace engine
