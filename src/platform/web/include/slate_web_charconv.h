#pragma once
// Included before every source of the web build: this libc++ (13) declares no floating-point
// from_chars/to_chars, and a double would otherwise bind to its deleted bool overload. These
// forward to the portable engine::FloatChars, which the desktop tests check against the real ones.
#ifdef __cplusplus
#include <charconv>
#include <cstring>
#include <string>

#include "platform/engine/FloatChars.h"

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const auto r = engine::FloatChars::Parse(first, last, value);
    return {r.end, r.error};
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    const auto r = engine::FloatChars::Parse(first, last, value);
    return {r.end, r.error};
}
template <class T>
to_chars_result slate_shortest_to_chars(char* first, char* last, T value) {
    const std::string text = engine::FloatChars::Shortest(value);
    if (static_cast<size_t>(last - first) < text.size()) return {last, errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), errc()};
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return slate_shortest_to_chars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return slate_shortest_to_chars(first, last, value);
}
}  // namespace std
#endif
#endif
