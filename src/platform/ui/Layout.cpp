/*
 * Arrange centres the container on its area, gathers the items and hands them to the subclass's
 * Place, which reports the scale and the size covered. PlaceGrid and PlaceLine are the two ways to
 * do that placing: each finds one common scale, then sets every item's position and scale around
 * the container's origin, with y pointing up.
 */
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"

namespace ui {
namespace {
// Width and height are taken separately: items of 100x50 and 60x80 share a 100x80 cell.
engine::Vec2 Cell(const std::vector<LayoutItem*>& items) {
    engine::Vec2 cell{0, 0};
    for (auto* item : items) cell = {std::max(cell.x, item->size.x), std::max(cell.y, item->size.y)};
    return cell;
}
// Rounds up: 5 items in 2 columns need (5 + 2 - 1) / 2 = 3 rows.
int Rows(size_t count, int columns) { return static_cast<int>((count + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns)); }
}  // namespace

std::vector<LayoutItem*> Layout::Items() const {
    std::vector<LayoutItem*> items;
    for (const auto& child : gameObject()->children())
        if (auto* item = child->GetComponent<LayoutItem>(); item && !child->IsDestroyRequested()) items.push_back(item);
    return items;
}

// The largest of the items' minimum scales, so the one shared scale satisfies them all.
float Layout::LeastScale(const std::vector<LayoutItem*>& items) {
    float least = 0;
    for (auto* item : items) least = std::max(least, item->MinScale());
    return least;
}

float Layout::GridScale(const std::vector<LayoutItem*>& items, int columns, engine::Vec2 room, float gap) {
    if (items.empty() || columns <= 0) return 1;
    columns = std::min(columns, static_cast<int>(items.size()));
    const int rows = Rows(items.size(), columns);
    const auto cell = Cell(items);
    // The gap is taken at full size here though PlaceGrid shrinks it, so the fit errs on the small
    // side: two 200-wide cells with gap 24 in 224 get 0.5 and cover 212.
    const float across = (room.x - gap * static_cast<float>(columns - 1)) / (cell.x * static_cast<float>(columns));
    const float down = (room.y - gap * static_cast<float>(rows - 1)) / (cell.y * static_cast<float>(rows));
    return std::min({1.0f, across, down});
}

float Layout::Arrange(const Rect& area) {
    auto* self = gameObject();
    const auto at = area.centre();
    self->localPosition({at.x, at.y, self->localPosition().z});
    const auto items = Items();
    engine::Vec2 covered{0, 0};
    // Place must not see an empty list, since PlaceGrid's clamp needs an upper bound of at least
    // 1. With no items, `used_` becomes a point at the centre.
    scale_ = items.empty() ? 1 : Place(items, {area.width(), area.height()}, covered);
    used_ = {at.x - covered.x / 2, at.y - covered.y / 2, at.x + covered.x / 2, at.y + covered.y / 2};
    return scale_;
}

float Layout::PlaceGrid(const std::vector<LayoutItem*>& items, int columns, engine::Vec2 room,
                        engine::Vec2& covered) const {
    columns = std::clamp(columns, 1, static_cast<int>(items.size()));
    // The minimum wins over the fit, so the items may cover more than `room`.
    const float k = std::max(GridScale(items, columns, room, gap), LeastScale(items));
    const auto cell = Cell(items);
    const float w = cell.x * k, h = cell.y * k, g = gap * k;
    const int rows = Rows(items.size(), columns);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        const int inRow = std::min(columns, static_cast<int>(items.size()) - row * columns);
        // Centres each row on its own count: with 5 items in 3 columns, the last row's two stand
        // half a step left and right of the middle.
        const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2) * (w + g);
        const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * (h + g);
        auto* o = items[i]->gameObject();
        o->localPosition({x, y, o->localPosition().z});
        o->localScale({k, k, 1});
    }
    covered = {static_cast<float>(columns) * (w + g) - g, static_cast<float>(rows) * (h + g) - g};
    return k;
}

float Layout::PlaceLine(const std::vector<LayoutItem*>& items, bool across, engine::Vec2 room,
                        engine::Vec2& covered) const {
    float length = gap * static_cast<float>(items.size() - 1), thickness = 0;
    for (auto* item : items) {
        length += across ? item->size.x : item->size.y;
        thickness = std::max(thickness, across ? item->size.y : item->size.x);
    }
    const float roomAlong = across ? room.x : room.y, roomAcross = across ? room.y : room.x;
    // The gap is part of `length` and scales with it, so unlike in GridScale the fit is exact.
    const float k = std::max(std::min({1.0f, roomAlong / length, roomAcross / thickness}), LeastScale(items));
    float at = -length * k / 2;
    for (auto* item : items) {
        const float extent = (across ? item->size.x : item->size.y) * k;
        auto* o = item->gameObject();
        // Widths 100 and 200 with gap 24 make a length of 324: at scale 1 the line starts at -162
        // and the centres fall at -112 and 62. A column negates this, so its first item is on top.
        const float middle = at + extent / 2;
        o->localPosition({across ? middle : 0, across ? 0 : -middle, o->localPosition().z});
        o->localScale({k, k, 1});
        at += extent + gap * k;
    }
    covered = across ? engine::Vec2{length * k, thickness * k} : engine::Vec2{thickness * k, length * k};
    return k;
}

}  // namespace ui
