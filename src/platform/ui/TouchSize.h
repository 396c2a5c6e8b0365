#pragma once

namespace ui {

// Touch targets in UI units (720 from the bottom of the screen to its top), measured on the
// smallest screen the slate is laid out for: a 10-inch 16:10 tablet, 13.5 cm high in landscape.
struct TouchSize {
    static constexpr float UNITS_PER_CM = 720.0f / 13.5f;
    // 48 dp (48 / 160 inch), the least any control may offer a finger.
    static constexpr float MIN = 48.0f / 160.0f * 2.54f * UNITS_PER_CM;
    // 2 cm: what a control that must never be missed (an advert's close button) gets.
    static constexpr float LARGE = 2.0f * UNITS_PER_CM;
};

}  // namespace ui
