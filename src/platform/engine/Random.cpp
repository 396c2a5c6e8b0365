/*
 * Draws numbers from one process-wide Mersenne Twister, holding a mutex while seeding or drawing.
 */
#include "platform/engine/Random.h"

#include <mutex>
#include <random>

namespace engine {
namespace {
std::mutex g_mutex;
std::mt19937& Gen() {
    // The fixed seed makes runs repeatable without InitState.
    static std::mt19937 gen(5489u);
    return gen;
}
}  // namespace

void Random::InitState(uint32_t seed) {
    std::lock_guard lock(g_mutex);
    Gen().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::lock_guard lock(g_mutex);
    // This distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Gen());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::lock_guard lock(g_mutex);
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(Gen());
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
