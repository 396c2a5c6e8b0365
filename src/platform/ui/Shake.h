#pragma once
#include "platform/engine/FrameTicker.h"
#include "platform/engine/Math.h"

namespace ui {

// A short side-to-side wobble that dies away and leaves the object where it was: "not now".
// A layout that moves the object meanwhile moves where it comes to rest.
class Shake : public engine::FrameTicker {
public:
    static constexpr double DURATION = 0.4;
    // `amplitude` in the object's local units; a shake begun during one goes on from its rest.
    static Shake* Begin(engine::GameObject* object, float amplitude, double duration = DURATION);
    bool running() const { return enabled(); }
    void Tick(double now) override;

private:
    engine::Vec3 rest_, written_;
    double start_ = 0, duration_ = DURATION;
    float amplitude_ = 0;
};

}  // namespace ui
