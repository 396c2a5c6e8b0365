#include "platform/engine/LineRenderer.h"

#include "platform/engine/Errors.h"

namespace engine {

void LineRenderer::positionCount(int count) {
    if (count < 0) throw ArgumentError("positionCount must not be negative: " + std::to_string(count));
    positions_.resize(static_cast<size_t>(count));
    Touch();
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount())
        throw IndexOutOfRangeError("line vertex " + std::to_string(index) + " of " +
                                   std::to_string(positionCount()));
    positions_[static_cast<size_t>(index)] = p;
    Touch();
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw IndexOutOfRangeError("line vertex " + std::to_string(index) + " of " +
                                   std::to_string(positionCount()));
    return positions_[static_cast<size_t>(index)];
}

}  // namespace engine
