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

void LineRenderer::Edited(size_t from) {
    if (editCount_ > 0 && edits_[editCount_ - 1].version > seen_) {
        Edit& last = edits_[editCount_ - 1];
        last = {version_, std::min(last.from, from)};
        return;
    }
    if (editCount_ == kEdits) {
        edits_[1].from = std::min(edits_[0].from, edits_[1].from);
        std::copy(edits_ + 1, edits_ + kEdits, edits_);
        --editCount_;
    }
    edits_[editCount_++] = {version_, from};
}

size_t LineRenderer::KeptSince(uint64_t version) const {
    seen_ = version_;
    if (version == 0 || version > version_) return 0;
    size_t kept = positions_.size();
    for (size_t i = 0; i < editCount_; ++i)
        if (edits_[i].version > version) kept = std::min(kept, edits_[i].from);
    return kept;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw IndexOutOfRangeError("line vertex " + std::to_string(index) + " of " +
                                   std::to_string(positionCount()));
    return positions_[static_cast<size_t>(index)];
}

}  // namespace engine
