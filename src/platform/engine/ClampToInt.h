#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// A float made an int without undefined behaviour, for values that may come from a file:
// NaN gives 0, and what lies beyond int's range gives its nearest end.
inline int ClampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}
inline int FloorToInt(double v) { return ClampToInt(std::floor(v)); }
inline int CeilToInt(double v) { return ClampToInt(std::ceil(v)); }
inline int RoundToInt(double v) { return ClampToInt(std::round(v)); }

// A 0..1 channel as a byte; NaN gives 0.
inline uint8_t UnitToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace engine
