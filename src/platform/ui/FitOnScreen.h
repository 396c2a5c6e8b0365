#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ui {

// Scales its object down so that a box of `size` (UI units) fits what its layer's camera shows,
// less `margin`, as the screen changes size or turns; never above its own size.
class FitOnScreen : public engine::Component {
public:
    engine::Vec2 size{0, 0};
    float margin = 24;

    void Fit();

protected:
    void Start() override { Fit(); }
    void Update() override { Fit(); }
};

}  // namespace ui
