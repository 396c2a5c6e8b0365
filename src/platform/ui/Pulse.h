#pragma once
#include "platform/engine/FrameTicker.h"
#include "platform/engine/Math.h"

namespace ui {

// The object swells and settles twice, and ends at the scale it had: "look here".
class Pulse : public engine::FrameTicker {
public:
    static constexpr double DURATION = 0.6;
    // `growth` is the share the scale grows by at each swell (0.2: a fifth larger).
    static Pulse* Begin(engine::GameObject* object, float growth, double duration = DURATION);
    bool running() const { return enabled(); }
    void Tick(double now) override;

private:
    engine::Vec3 rest_, written_;
    double start_ = 0, duration_ = DURATION;
    float growth_ = 0;
};

}  // namespace ui
