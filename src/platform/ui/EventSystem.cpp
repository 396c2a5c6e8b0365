/*
 * Process follows each pointer from press to release: a press records the object hit, later frames
 * drag its slider, and a release taps the object if a second hit test finds it again. The records
 * sit in a static map keyed by engine and pointer id, so they last between frames until the
 * release or Forget removes them.
 */
#include "platform/ui/EventSystem.h"

#include <map>

#include "platform/engine/Engine.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapListener.h"
#include "platform/ui/Toggle.h"

namespace ui {
namespace {
struct Press {
    engine::Handle<engine::GameObject> object;
    engine::Handle<Slider> slider;
};
// Per engine, per pointer id.
std::map<const engine::Engine*, std::map<int, Press>>& Presses() {
    static std::map<const engine::Engine*, std::map<int, Press>> p;
    return p;
}

int DepthOf(engine::GameObject* o) {
    if (auto* w = o->GetComponent<Widget>()) return w->depth();
    return 0;
}

// The root counts as within itself, and a null `o` gives false.
bool IsWithin(const engine::GameObject* o, const engine::GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
}  // namespace

BoxCollider* EventSystem::HitTest(engine::Engine& engine, float x, float y) {
    BoxCollider* best = nullptr;
    int bestDepth = 0;
    // An open modal object takes every touch, wherever it lands.
    const engine::GameObject* modal = engine.input().modal();
    engine.ForEachObject([&](engine::GameObject* o) {
        if (modal && !IsWithin(o, modal)) return;
        auto* c = o->GetComponent<BoxCollider>();
        if (!c || !c->enabled() || !o->activeInHierarchy()) return;
        auto r = c->ScreenBounds();
        if (!r || !r->Contains(x, y)) return;
        const int d = DepthOf(o);
        // Visited depths 5, 7, 7, 3 pick the second 7; an object without a widget counts as depth
        // 0.
        if (!best || d >= bestDepth) {  // later in the tree draws on top at equal depth
            best = c;
            bestDepth = d;
        }
    });
    return best;
}

void EventSystem::Tap(engine::GameObject* object) {
    if (!object) return;
    auto& engine = engine::Engine::Get();
    // The toggle flips before the listeners run, so a tap handler on the same object reads the new
    // value.
    if (auto* t = object->GetComponent<Toggle>(); t && t->isActiveAndEnabled())
        engine.Contain(*t, "a toggle's change", [&] { t->value(!t->value()); });
    if (auto* l = object->GetComponent<TapListener>(); l && l->isActiveAndEnabled())
        engine.Contain(*l, "a tap handler", [&] { l->onTap(object); });
}

void EventSystem::Install() { engine::Engine::SetPointerDispatch({&Process, &Forget}); }

// The key is an address, so a stale entry could pass its presses to a later engine created there.
void EventSystem::Forget(const engine::Engine& engine) { Presses().erase(&engine); }

void EventSystem::Process(engine::Engine& engine) {
    auto& presses = Presses()[&engine];
    for (const auto& p : engine.input().pointers()) {
        if (p.down) {
            Press press;
            if (auto* hit = HitTest(engine, p.position.x, p.position.y)) {
                if (hit->swallowsTouches()) engine.input().Claim(p.id);
                press.object = hit->gameObject();
                if (auto* s = hit->gameObject()->GetComponent<Slider>()) press.slider = s;
            }
            // A press on nothing is stored too: its empty handles replace any older record for
            // this id and make the release tap nothing.
            presses[p.id] = press;
        }
        auto it = presses.find(p.id);
        if (it == presses.end()) continue;
        if (auto* s = it->second.slider.get(); s && (p.pressed || p.up)) s->SetFromScreen(p.position.x);
        if (p.up) {
            // Copied out first because erase invalidates `it`; the record is gone before any
            // handler runs.
            auto pressed = it->second.object;
            presses.erase(it);
            auto* hit = HitTest(engine, p.position.x, p.position.y);
            if (pressed && hit && hit->gameObject() == pressed.get()) Tap(pressed.get());
        }
    }
}

}  // namespace ui
