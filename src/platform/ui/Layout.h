#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/LayoutItem.h"
#include "platform/ui/Rect.h"

namespace ui {

// A container that owns where its children go: told an area (in its parent's units), it sits
// at the area's centre and places every child that carries a LayoutItem, hidden ones too (a
// slot keeps its place), all at one scale: as large as fits, never above their own size nor
// below their minimum. The screen's layout tells it again on every change of the screen.
class Layout : public engine::Component {
public:
    float gap = 24;  // UI units between neighbours, before scaling

    // Places the children; returns the scale they got.
    float Arrange(const Rect& area);
    float scale() const { return scale_; }
    // What the children cover, in the parent's units, after the last Arrange.
    Rect used() const { return used_; }

    // The scale at which `items` fit `columns` to a row inside width x height, whatever their
    // minimum; rows of equal cells as large as the largest item.
    static float GridScale(const std::vector<LayoutItem*>& items, int columns, engine::Vec2 room, float gap);
    static float LeastScale(const std::vector<LayoutItem*>& items);

protected:
    std::vector<LayoutItem*> Items() const;
    // Places `items` around the container's origin inside `room`; returns their scale and the
    // size they cover.
    virtual float Place(const std::vector<LayoutItem*>& items, engine::Vec2 room, engine::Vec2& covered) = 0;
    // Equal cells, `columns` to a row, the last row centred.
    float PlaceGrid(const std::vector<LayoutItem*>& items, int columns, engine::Vec2 room, engine::Vec2& covered) const;
    // One line of items at their own sizes, centred: across (a row) or down (a column).
    float PlaceLine(const std::vector<LayoutItem*>& items, bool across, engine::Vec2 room, engine::Vec2& covered) const;

private:
    float scale_ = 1;
    Rect used_;
};

}  // namespace ui
