#pragma once
#include "platform/engine/FrameTicker.h"
#include "platform/engine/Math.h"

namespace ui {

// Short wordless signs on an object, each ending where the object was: a shake that dies
// away ("not now") and a pulse that swells twice ("look here"). A layout that moves or scales
// the object meanwhile moves where it comes to rest.
class Nudge : public engine::FrameTicker {
public:
    static constexpr double SHAKE_SECONDS = 0.4;
    static constexpr double PULSE_SECONDS = 0.6;
    // `amplitude` in the object's local units.
    static Nudge* Shake(engine::GameObject* object, float amplitude);
    // `growth` is the share the scale grows by at each swell (0.2: a fifth larger).
    static Nudge* Pulse(engine::GameObject* object, float growth);
    void Tick(double now) override;

private:
    // One sign: when it began (none while it rests), how strong, and what it last wrote.
    struct Sign {
        bool running = false;
        double start = 0;
        float amount = 0;
        engine::Vec3 rest, written;
    };
    static Nudge* On(engine::GameObject* object);
    static void Begin(Sign& sign, engine::Vec3 now, float amount);

    Sign shake_, pulse_;
};

}  // namespace ui
