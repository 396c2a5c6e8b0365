#pragma once
#include <cstdint>

namespace engine {

// The engine's seeded random generator; one stream per process.
class Random {
public:
    static void InitState(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // 0..1
};

}  // namespace engine
