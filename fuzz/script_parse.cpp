// Fuzz target: the headless script parser. Any input is parsed or refused with an
// ArgumentError; a parsed command holds only numbers that are finite and within their bounds.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "platform/engine/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        for (const auto& c : app::Script::Parse(in)) {
            for (const double n : c.numbers) {
                if (!std::isfinite(n) || std::fabs(n) > app::Script::kMaxCoordinate) __builtin_trap();
            }
            if ((c.verb == "frames" || c.verb == "drag") && c.numbers.back() != std::floor(c.numbers.back()))
                __builtin_trap();
            if (c.verb == "wait" && (c.numbers[0] < 0 || c.numbers[0] > app::Script::kMaxWaitSeconds)) __builtin_trap();
            if (c.line <= 0 || c.verb.empty()) __builtin_trap();
        }
    } catch (const engine::ArgumentError&) {
    }
    return 0;
}
