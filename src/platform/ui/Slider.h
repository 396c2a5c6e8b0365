#pragma once
#include "platform/ui/Listeners.h"
#include "platform/ui/Widget.h"

namespace ui {

// A horizontal track; pressing and dragging along it sets the value from 0 (left) to 1 (right).
class Slider : public Widget {
public:
    float value() const { return value_; }
    void value(float v);  // clamped to 0..1; listeners hear every change
    Listeners<float> onChange;
    void SetFromScreen(float screenX);

private:
    float value_ = 0;
};

}  // namespace ui
