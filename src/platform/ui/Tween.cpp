/*
 * Begin finds or adds the object's tween of its type, records the current value as the start and
 * restarts the clock at the engine's routine time. Tick turns elapsed time into eased progress and
 * passes it to Apply, until arrival disables the component. As the component is reused, a new
 * Begin replaces the running tween of that type but keeps its onFinished listeners.
 */
#include "platform/ui/Tween.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/ui/Widget.h"

namespace ui {
namespace {
// A tween begun while the last one still runs goes on from where that one stands at the new
// start: a routine's next leg starts from the exact end of the leg before.
template <class T>
T* Reuse(engine::GameObject* object) {
    if (!object) throw engine::ArgumentNullError("object");
    if (auto* t = object->GetComponent<T>()) {
        // This may bring the old tween to its end, in which case its onFinished runs here, before
        // the new one is set up.
        if (t->enabled()) t->Tick(engine::Engine::Get().routineTime());
        return t;
    }
    return object->AddComponent<T>();
}
engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float f) { return a + (b - a) * f; }
}  // namespace

void Tween::Restart(double duration, Curve curve) {
    start_ = engine::Engine::Get().routineTime();
    duration_ = duration;
    curve_ = curve;
    enabled(true);
}

void Tween::Tick(double now) {
    // A duration of zero or less arrives on the first Tick and is never divided by. With start 10
    // and duration 2, a now of 10.5 gives 0.25.
    const double t = duration_ <= 0 ? 1.0 : (now - start_) / duration_;
    const float progress = static_cast<float>(t >= 1.0 ? 1.0 : (t < 0 ? 0.0 : t));
    Apply(Evaluate(curve_, progress));
    if (progress >= 1.0f) {
        // Disabled before the listeners run, so one that calls Begin again leaves the tween
        // enabled for its new run.
        enabled(false);
        onFinished();
    }
}

TweenPosition* TweenPosition::Begin(engine::GameObject* object, double duration, engine::Vec3 to,
                                    Curve curve) {
    auto* t = Reuse<TweenPosition>(object);
    // Read after Reuse, whose Tick may just have moved the object.
    t->from = object->localPosition();
    t->to = to;
    t->Restart(duration, curve);
    return t;
}
void TweenPosition::Apply(float f) { gameObject()->localPosition(Lerp(from, to, f)); }

TweenScale* TweenScale::Begin(engine::GameObject* object, double duration, engine::Vec3 to, Curve curve) {
    auto* t = Reuse<TweenScale>(object);
    t->from = object->localScale();
    t->to = to;
    t->Restart(duration, curve);
    return t;
}
void TweenScale::Apply(float f) { gameObject()->localScale(Lerp(from, to, f)); }

TweenAlpha* TweenAlpha::Begin(engine::GameObject* object, double duration, float to, Curve curve) {
    auto* t = Reuse<TweenAlpha>(object);
    auto* w = object->GetComponent<Widget>();
    // Without a widget the tween still runs its time and finishes, but Apply changes nothing.
    t->from = w ? w->alpha() : 1.0f;
    t->to = to;
    t->Restart(duration, curve);
    return t;
}
void TweenAlpha::Apply(float f) {
    if (auto* w = gameObject()->GetComponent<Widget>()) w->alpha(from + (to - from) * f);
}

}  // namespace ui
