#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Math.h"
#include "platform/engine/PointList.h"

namespace engine {

// A polyline with a width and colour at each end. `version` changes with every edit, so a
// renderer rebuilds its geometry only when the line changed.
class LineRenderer : public Component {
public:
    const MaterialRef& material() const { return material_; }
    void material(MaterialRef value) { material_ = std::move(value); Touch(); }
    int positionCount() const { return static_cast<int>(positions().size()); }
    // Both copy shared positions first: an edit of the line never reaches the list it shared.
    void positionCount(int count);
    void SetPosition(int index, Vec3 p);  // throws IndexOutOfRangeError
    Vec3 GetPosition(int index) const;
    // Valid until the line is next written or shares a list.
    const std::vector<Vec3>& positions() const { return shared_.empty() ? own_ : shared_.vector(); }
    // Shows `points` from now on without a copy of them: one edit, from the first position
    // that differs from what the line held.
    void SharePositions(PointList points);
    float startWidth() const { return startWidth_; }
    void startWidth(float v) { startWidth_ = v; Touch(); }
    float endWidth() const { return endWidth_; }
    void endWidth(float v) { endWidth_ = v; Touch(); }
    Color startColor() const { return startColor_; }
    void startColor(Color v) { startColor_ = v; Touch(); }
    Color endColor() const { return endColor_; }
    void endColor(Color v) { endColor_ = v; Touch(); }
    bool useWorldSpace() const { return useWorldSpace_; }
    void useWorldSpace(bool v) { useWorldSpace_ = v; Touch(); }
    const std::string& sortingLayerName() const { return sortingLayer_; }
    void sortingLayerName(std::string v) { sortingLayer_ = std::move(v); Touch(); }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int v) { sortingOrder_ = v; Touch(); }
    uint64_t version() const { return version_; }
    // How many leading positions are still the ones the line held at `version` (0 for version
    // 0: nothing seen). Any number of renderers may ask, each with the version it saw last;
    // asking is what makes the current version one that was seen.
    size_t KeptSince(uint64_t version) const;

private:
    void Touch();  // a new version, and the object's subtree changed
    void Edited(size_t from);
    std::vector<Vec3>& Own();
    // Position edits, oldest first: each the version it made and the lowest position it
    // changed. Edits no one saw between are one entry. When full, the two oldest merge into
    // one (the newer version, the lower position): an answer about an old version may keep
    // fewer positions than it could, never one that changed.
    struct Edit {
        uint64_t version;
        size_t from;
    };
    static constexpr size_t kEdits = 8;
    Edit edits_[kEdits] = {};
    size_t editCount_ = 0;
    mutable uint64_t seen_ = 0;  // the latest version someone asked at
    MaterialRef material_;
    // The positions are one of the two: a list shared with others, or the line's own (empty
    // while it shares).
    PointList shared_;
    std::vector<Vec3> own_;
    float startWidth_ = 1, endWidth_ = 1;
    Color startColor_{1, 1, 1, 1}, endColor_{1, 1, 1, 1};
    bool useWorldSpace_ = true;
    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
    uint64_t version_ = 1;
};

}  // namespace engine
