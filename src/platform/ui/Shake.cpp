/*
 * Swings an object along its local x axis with a fading sine. Begin records the resting position
 * and the start time, then enables the component; Tick writes rest plus swing until time is up,
 * then restores the rest and disables it.
 */
#include "platform/ui/Shake.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

namespace ui {
namespace {
constexpr double kSwings = 3;  // full swings in one shake
}

Shake* Shake::Begin(engine::GameObject* object, float amplitude, double duration) {
    if (!object) throw engine::ArgumentNullError("object");
    auto* s = object->GetComponent<Shake>();
    // A new one is enabled from the start: it has no rest to keep yet.
    const bool fresh = !s;
    if (fresh) s = object->AddComponent<Shake>();
    // During a running shake the current position includes a swing, so the earlier rest is kept.
    if (fresh || !s->running()) s->rest_ = object->localPosition();
    s->written_ = object->localPosition();
    s->amplitude_ = amplitude;
    s->duration_ = duration;
    s->start_ = engine::Engine::Get().routineTime();
    s->enabled(true);
    return s;
}

void Shake::Tick(double now) {
    auto* object = gameObject();
    // A position other than the last one written means something else moved the object, and the
    // shake continues around that place.
    if (object->localPosition() != written_) rest_ = object->localPosition();
    const double t = duration_ <= 0 ? 1.0 : (now - start_) / duration_;
    if (t >= 1.0) {
        object->localPosition(rest_);
        enabled(false);
        return;
    }
    // The factor (1 - t) fades the swing to nothing: amplitude 12 at t = 1/12 gives 12 * 1 * 11/12
    // = 11 units.
    const double swing = std::sin(2 * std::numbers::pi * kSwings * std::max(0.0, t)) * (1 - t);
    written_ = rest_ + engine::Vec3{amplitude_ * static_cast<float>(swing), 0, 0};
    object->localPosition(written_);
}

}  // namespace ui
