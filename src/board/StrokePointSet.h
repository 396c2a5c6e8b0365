#pragma once
#include <cstddef>
#include <unordered_set>

#include "platform/engine/Math.h"

// The points of one stroke, so that "was this point drawn before?" costs the same at the
// ten-thousandth point as at the first. Points compare with float equality (-0 equals 0).
class StrokePointSet {
public:
    // False when an equal point is already present.
    bool Insert(const engine::Vec3& point) { return points_.insert(point).second; }
    bool Contains(const engine::Vec3& point) const { return points_.count(point) != 0; }
    // Also gives back the buckets of a long stroke.
    void Clear() { std::unordered_set<engine::Vec3, Hash>().swap(points_); }
    std::size_t size() const { return points_.size(); }

private:
    struct Hash {
        std::size_t operator()(const engine::Vec3& p) const;
    };
    std::unordered_set<engine::Vec3, Hash> points_;
};
