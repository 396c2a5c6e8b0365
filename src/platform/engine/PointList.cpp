#include "platform/engine/PointList.h"

#include <string>

#include "platform/engine/Errors.h"

namespace engine {

PointList::PointList(std::vector<Vec3>&& points)
    : points_(points.empty() ? nullptr : std::make_shared<const std::vector<Vec3>>(std::move(points))) {}

const std::vector<Vec3>& PointList::None() {
    // Never destroyed: a list may be read while statics are torn down at exit.
    static const auto* none = new std::vector<Vec3>();
    return *none;
}

const Vec3& PointList::at(std::size_t i) const {
    if (i >= size())
        throw IndexOutOfRangeError("point " + std::to_string(i) + " of " + std::to_string(size()));
    return vector()[i];
}

const Vec3& PointList::back() const {
    if (empty()) throw IndexOutOfRangeError("the last point of an empty list");
    return vector().back();
}

}  // namespace engine
