/*
 * Chooses a column count by trying each one and keeping the largest scale, then leaves the placing
 * to PlaceGrid.
 */
#include "platform/ui/FlowLayout.h"

namespace ui {

int FlowLayout::ColumnsFor(const std::vector<LayoutItem*>& items, engine::Vec2 room, float gap) {
    const int count = static_cast<int>(items.size());
    // From one row down to one column; a flatter one wins a tie.
    int best = count;
    float bestScale = -1;
    // Four 100x100 items in 200x200 without gap score 0.5, 0.67, 1 and 0.5 for 4 to 1 columns, so
    // 2 wins.
    for (int columns = count; columns >= 1; --columns) {
        const float k = GridScale(items, columns, room, gap);
        if (k > bestScale + 1e-4f) best = columns, bestScale = k;
    }
    return std::max(best, 1);
}

float FlowLayout::ScaleIn(const Rect& area) const {
    const auto items = Items();
    const engine::Vec2 room{area.width(), area.height()};
    return GridScale(items, ColumnsFor(items, room, gap), room, gap);
}

float FlowLayout::Place(const std::vector<LayoutItem*>& items, engine::Vec2 room, engine::Vec2& covered) {
    columns_ = ColumnsFor(items, room, gap);
    return PlaceGrid(items, columns_, room, covered);
}

}  // namespace ui
