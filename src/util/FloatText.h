#pragma once
#include <string>

// The text forms of numbers and booleans used everywhere: shortest round-trip decimals with a
// '.' mark in every locale (1.0 prints as 1), booleans as True and False.
class FloatText {
public:
    static std::string Shortest(float value);
    static std::string Shortest(double value);
    // The same, except that -0 keeps its sign: for documents that must give back the same bits.
    static std::string RoundTrip(float value);
    static std::string RoundTrip(double value);
    static std::string Bool(bool value);
};
