#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// A read-only list of points that copies share: a stroke's record and the lines that show it
// hold one buffer between them. Nothing can change the points once made, so no holder sees
// another's edit; to change them, copy them out.
class PointList {
public:
    using value_type = Vec3;
    using const_iterator = std::vector<Vec3>::const_iterator;
    using iterator = const_iterator;

    PointList() = default;
    // Takes the vector's buffer as it is, slack and all: shrink it first if it grew. Implicit,
    // so a record's points are assigned from a vector the way they were built.
    PointList(std::vector<Vec3>&& points);
    PointList(std::initializer_list<Vec3> points) : PointList(std::vector<Vec3>(points)) {}

    const std::vector<Vec3>& vector() const { return points_ ? *points_ : None(); }
    explicit operator std::vector<Vec3>() const { return vector(); }

    std::size_t size() const { return vector().size(); }
    bool empty() const { return vector().empty(); }
    const Vec3& operator[](std::size_t i) const { return vector()[i]; }
    const Vec3& at(std::size_t i) const;  // throws IndexOutOfRangeError
    const Vec3& front() const { return at(0); }
    const Vec3& back() const;  // throws IndexOutOfRangeError when empty
    const Vec3* data() const { return vector().data(); }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    // Whether the two hold one buffer (two empty lists share nothing to speak of: true).
    bool SharesWith(const PointList& other) const { return points_ == other.points_; }

    friend bool operator==(const PointList& a, const PointList& b) {
        return a.SharesWith(b) || a.vector() == b.vector();
    }
    friend bool operator==(const PointList& a, const std::vector<Vec3>& b) { return a.vector() == b; }

private:
    static const std::vector<Vec3>& None();
    std::shared_ptr<const std::vector<Vec3>> points_;  // null when empty
};

}  // namespace engine
