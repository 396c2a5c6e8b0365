#pragma once
#include "platform/ui/Layout.h"

namespace ui {

// Its items in equal cells, `columns` to a row, top to bottom, the last row centred.
class GridLayout : public Layout {
public:
    int columns = 2;

protected:
    float Place(const std::vector<LayoutItem*>& items, engine::Vec2 room, engine::Vec2& covered) override {
        return PlaceGrid(items, columns, room, covered);
    }
};

}  // namespace ui
