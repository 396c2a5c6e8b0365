#pragma once
#include "platform/ui/Layout.h"

namespace ui {

// Its items in one line across, left to right, each at its own size, centred in the area; the whole line
// shrinks to fit it.
class RowLayout : public Layout {
protected:
    float Place(const std::vector<LayoutItem*>& items, engine::Vec2 room, engine::Vec2& covered) override {
        return PlaceLine(items, true, room, covered);
    }
};

}  // namespace ui
