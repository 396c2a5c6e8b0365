#pragma once
#include <string>
#include <system_error>

namespace engine {

// Floating-point text without the C library's locale, for standard libraries whose <charconv>
// has no floating-point overloads. Parse follows std::from_chars in the general format (no
// blanks, no '+', no hex prefix; the longest number at the start; the value untouched on
// failure); Shortest writes the fewest digits that read back to the same value, in the
// shorter of the fixed and scientific forms, as std::to_chars does.
class FloatChars {
public:
    struct Result {
        const char* end;
        std::errc error;
    };
    static Result Parse(const char* first, const char* last, double& value);
    static Result Parse(const char* first, const char* last, float& value);
    static std::string Shortest(double value);
    static std::string Shortest(float value);
};

}  // namespace engine
