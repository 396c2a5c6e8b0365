/*
 * Swells an object's scale twice and puts it back. Begin records the resting scale and the start
 * time, then enables the component; Tick sets the scale from the elapsed time and disables it at
 * the end.
 */
#include "platform/ui/Pulse.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

namespace ui {

Pulse* Pulse::Begin(engine::GameObject* object, float growth, double duration) {
    if (!object) throw engine::ArgumentNullError("object");
    auto* p = object->GetComponent<Pulse>();
    // A new one is enabled from the start: it has no rest to keep yet.
    const bool fresh = !p;
    if (fresh) p = object->AddComponent<Pulse>();
    // A pulse begun during another keeps the earlier rest; taking the swollen scale here would
    // leave the object larger for good.
    if (fresh || !p->running()) p->rest_ = object->localScale();
    p->written_ = object->localScale();
    p->growth_ = growth;
    p->duration_ = duration;
    p->start_ = engine::Engine::Get().routineTime();
    p->enabled(true);
    return p;
}

void Pulse::Tick(double now) {
    auto* object = gameObject();
    // A scale other than the last one written came from elsewhere, so it becomes the new rest.
    if (object->localScale() != written_) rest_ = object->localScale();
    const double t = duration_ <= 0 ? 1.0 : (now - start_) / duration_;
    if (t >= 1.0) {
        object->localScale(rest_);
        enabled(false);
        return;
    }
    // The absolute sine peaks at t = 0.25 and 0.75: growth 0.2 gives 1.2 there and 1 at t = 0.5.
    const float swell = 1 + growth_ * static_cast<float>(std::abs(std::sin(2 * std::numbers::pi * std::max(0.0, t))));
    written_ = rest_ * swell;
    object->localScale(written_);
}

}  // namespace ui
