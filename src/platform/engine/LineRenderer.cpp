#include "platform/engine/LineRenderer.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/Errors.h"

namespace engine {

void LineRenderer::positionCount(int count) {
    if (count < 0) throw ArgumentError("positionCount must not be negative: " + std::to_string(count));
    const size_t from = std::min(positions_.size(), static_cast<size_t>(count));
    positions_.resize(static_cast<size_t>(count));
    Touch();
    Edited(from);
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount())
        throw IndexOutOfRangeError("line vertex " + std::to_string(index) + " of " +
                                   std::to_string(positionCount()));
    Vec3& at = positions_[static_cast<size_t>(index)];
    const bool same = std::memcmp(&at, &p, sizeof p) == 0;
    at = p;
    Touch();
    if (!same) Edited(static_cast<size_t>(index));
}

size_t LineRenderer::LookSince(uint64_t version) const {
    const size_t kept = version != 0 && version == lookedAt_ ? std::min(editedFrom_, positions_.size()) : 0;
    lookedAt_ = version_;
    editedFrom_ = SIZE_MAX;
    return kept;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw IndexOutOfRangeError("line vertex " + std::to_string(index) + " of " +
                                   std::to_string(positionCount()));
    return positions_[static_cast<size_t>(index)];
}

}  // namespace engine
