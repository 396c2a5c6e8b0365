/*
 * Edits a line's positions and records where each change began, so a renderer can keep the
 * unchanged leading part of its geometry. SetPosition and positionCount write through Own, which
 * first leaves a shared list. Touch must run before Edited, because Edited files the change under
 * the version Touch has just made; KeptSince reads those records back.
 */
#include "platform/engine/LineRenderer.h"

#include <algorithm>

#include "platform/engine/Errors.h"
#include "platform/engine/GameObject.h"

namespace engine {

void LineRenderer::Touch() {
    ++version_;
    if (auto* o = gameObject()) o->Changed();
}

std::vector<Vec3>& LineRenderer::Own() {
    if (!shared_.empty()) {
        own_.assign(shared_.begin(), shared_.end());
        shared_ = {};
    }
    return own_;
}

void LineRenderer::positionCount(int count) {
    if (count < 0) throw ArgumentError("positionCount must not be negative: " + std::to_string(count));
    // Taken before the resize: going from 5 to 3 or from 3 to 5 both record 3, the length that
    // survives.
    const size_t from = std::min(positions().size(), static_cast<size_t>(count));
    Own().resize(static_cast<size_t>(count));
    Touch();
    Edited(from);
}

void LineRenderer::SharePositions(PointList points) {
    // The comparison has to finish before the move and swap below, since `was` refers to one of
    // the lists they replace.
    const auto& was = positions();
    const size_t common = std::min(was.size(), points.size());
    size_t from = 0;
    while (from < common && was[from] == points[from]) ++from;
    const bool same = from == was.size() && from == points.size();
    shared_ = std::move(points);
    std::vector<Vec3>().swap(own_);
    Touch();
    if (!same) Edited(from);
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount())
        throw IndexOutOfRangeError("line vertex " + std::to_string(index) + " of " +
                                   std::to_string(positionCount()));
    Vec3& at = Own()[static_cast<size_t>(index)];
    const bool same = at == p;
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
        // Entries {version 5, from 10} and {version 6, from 4} become {6, 4}, so a reader at
        // version 5 is told 4.
        edits_[1].from = std::min(edits_[0].from, edits_[1].from);
        std::copy(edits_ + 1, edits_ + kEdits, edits_);
        --editCount_;
    }
    edits_[editCount_++] = {version_, from};
}

size_t LineRenderer::KeptSince(uint64_t version) const {
    // Set even when the answer is 0, so the next edit opens a new entry instead of folding into
    // one this caller has already seen.
    seen_ = version_;
    if (version == 0 || version > version_) return 0;
    size_t kept = positions().size();
    for (size_t i = 0; i < editCount_; ++i)
        if (edits_[i].version > version) kept = std::min(kept, edits_[i].from);
    return kept;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw IndexOutOfRangeError("line vertex " + std::to_string(index) + " of " +
                                   std::to_string(positionCount()));
    return positions()[static_cast<size_t>(index)];
}

}  // namespace engine
