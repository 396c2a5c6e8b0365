#pragma once
#include "platform/ui/Listeners.h"
#include "platform/ui/Widget.h"

namespace ui {

// Flips its value when tapped, before the object's tap listeners run.
class Toggle : public Widget {
public:
    bool value() const { return value_; }
    void value(bool v) {
        if (v == value_) return;
        value_ = v;
        onChange(value_);
    }
    Listeners<bool> onChange;

private:
    bool value_ = false;
};

}  // namespace ui
