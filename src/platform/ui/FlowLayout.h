#pragma once
#include "platform/ui/Layout.h"

namespace ui {

// Its items in equal cells that wrap: one row while they fit it, else as many to a row as
// shows them largest (a column, two by two, ...), each no smaller than its minimum.
class FlowLayout : public Layout {
public:
    // How many to a row the last Arrange chose.
    int columns() const { return columns_; }
    // That choice for `items` in `room`.
    static int ColumnsFor(const std::vector<LayoutItem*>& items, engine::Vec2 room, float gap);
    // The scale its items would get in `area`: for choosing between areas.
    float ScaleIn(const Rect& area) const;

protected:
    float Place(const std::vector<LayoutItem*>& items, engine::Vec2 room, engine::Vec2& covered) override;

private:
    int columns_ = 1;
};

}  // namespace ui
