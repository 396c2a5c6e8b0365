#pragma once
#include <string>

// The text forms of numbers and booleans used everywhere: shortest round-trip decimals with a
// '.' mark in every locale (1.0 prints as 1), booleans as True and False.
class FloatText {
public:
    static std::string Shortest(float value);
    static std::string Shortest(double value);
    static std::string Bool(bool value);
};
