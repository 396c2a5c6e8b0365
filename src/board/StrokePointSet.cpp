#include "board/StrokePointSet.h"

#include <bit>
#include <cstdint>

namespace {
// Equal floats must hash alike, and -0 == 0 while their bits differ.
std::uint64_t Bits(float v) { return std::bit_cast<std::uint32_t>(v == 0.0f ? 0.0f : v); }
}  // namespace

std::size_t StrokePointSet::Hash::operator()(const engine::Vec3& p) const {
    std::uint64_t h = Bits(p.x) * 0x9E3779B97F4A7C15ull;
    h ^= Bits(p.y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= Bits(p.z) + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 31));
}
