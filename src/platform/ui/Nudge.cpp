/*
 * Shake and Pulse start a sign on the object's single Nudge, and Tick plays it by writing rest
 * plus an offset. The shake writes only position and the pulse only scale, so both can run at
 * once. Each remembers its last written value to tell its own changes from someone else's.
 */
#include "platform/ui/Nudge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

namespace ui {
namespace {
constexpr double kSwings = 3;  // full swings in one shake

// Where a sign stands at `now`: 0 to 1 while it runs, 1 or more once it is over.
double Progress(double start, double seconds, double now) { return std::max(0.0, (now - start) / seconds); }
}  // namespace

Nudge* Nudge::On(engine::GameObject* object) {
    if (!object) throw engine::ArgumentNullError("object");
    auto* n = object->GetComponent<Nudge>();
    if (!n) n = object->AddComponent<Nudge>();
    // Tick disables the component when both signs end, so a reused one must be switched on again.
    n->enabled(true);
    return n;
}

void Nudge::Begin(Sign& sign, engine::Vec3 now, float amount) {
    // A sign begun again while it runs goes on from the same rest.
    if (!sign.running) sign.rest = now;
    // Makes the first Tick see no outside move.
    sign.written = now;
    sign.amount = amount;
    sign.start = engine::Engine::Get().routineTime();
    sign.running = true;
}

Nudge* Nudge::Shake(engine::GameObject* object, float amplitude) {
    auto* n = On(object);
    Begin(n->shake_, object->localPosition(), amplitude);
    return n;
}

Nudge* Nudge::Pulse(engine::GameObject* object, float growth) {
    auto* n = On(object);
    Begin(n->pulse_, object->localScale(), growth);
    return n;
}

void Nudge::Tick(double now) {
    auto* object = gameObject();
    if (shake_.running) {
        // A value other than the last written one means something else moved the object, so that
        // place becomes the new rest.
        if (object->localPosition() != shake_.written) shake_.rest = object->localPosition();
        const double t = Progress(shake_.start, SHAKE_SECONDS, now);
        shake_.running = t < 1.0;
        // At t = 1/12 the sine peaks and the fade is 11/12, so amplitude 12 moves it 11 units.
        // Once over, the swing is exactly 0 and the object lands on its rest.
        const double swing = shake_.running ? std::sin(2 * std::numbers::pi * kSwings * t) * (1 - t) : 0.0;
        shake_.written = shake_.rest + engine::Vec3{shake_.amount * static_cast<float>(swing), 0, 0};
        object->localPosition(shake_.written);
    }
    if (pulse_.running) {
        if (object->localScale() != pulse_.written) pulse_.rest = object->localScale();
        const double t = Progress(pulse_.start, PULSE_SECONDS, now);
        pulse_.running = t < 1.0;
        // The absolute value turns one sine wave into two swells, peaking at t = 0.25 and 0.75.
        const double swell = pulse_.running ? std::abs(std::sin(2 * std::numbers::pi * t)) : 0.0;
        pulse_.written = pulse_.rest * (1 + pulse_.amount * static_cast<float>(swell));
        object->localScale(pulse_.written);
    }
    if (!shake_.running && !pulse_.running) enabled(false);
}

}  // namespace ui
