/*
 * Plain value types for points, insets, colours and transforms, compared field by field with exact
 * float equality. Affine scales first and offsets second, each axis on its own; Then chains two
 * transforms and Inverse undoes one.
 */
#pragma once
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

// Screen pixels kept at each edge.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Insets&, const Insets&) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Transforms carry position and scale only: enough for a 2D slate, and exactly invertible.
struct Affine {
    Vec3 scale{1, 1, 1};
    Vec3 offset{0, 0, 0};
    Vec3 Apply(const Vec3& p) const {
        return {p.x * scale.x + offset.x, p.y * scale.y + offset.y, p.z * scale.z + offset.z};
    }
    // With scale 2, offset 3 here and scale 10, offset 1 outside, the result is scale 20, offset
    // 31: 1 goes to 5, then to 51.
    Affine Then(const Affine& outer) const {  // outer(this(p))
        return {{scale.x * outer.scale.x, scale.y * outer.scale.y, scale.z * outer.scale.z},
                outer.Apply(offset)};
    }
    Affine Inverse() const {
        // A zero scale has no inverse; using 0 avoids dividing by zero, and that axis collapses to
        // 0.
        auto inv = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
        Vec3 s{inv(scale.x), inv(scale.y), inv(scale.z)};
        return {s, {-offset.x * s.x, -offset.y * s.y, -offset.z * s.z}};
    }
};

}  // namespace engine
