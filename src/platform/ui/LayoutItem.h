#pragma once
#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

// What a child of a layout container asks for: its size at scale 1 and the least its shorter
// side may shrink to. The container moves it and scales it; the child never places itself.
class LayoutItem : public engine::Component {
public:
    engine::Vec2 size{100, 100};     // UI units, at scale 1
    float minimum = 110;             // UI units: over 2 cm on a 10-inch tablet (TouchSize::LARGE)

    float MinScale() const { return std::min(1.0f, minimum / std::max(1.0f, std::min(size.x, size.y))); }
};

}  // namespace ui
