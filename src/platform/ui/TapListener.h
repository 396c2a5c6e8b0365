#pragma once
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Listeners.h"

namespace ui {

// The tap handlers of one object; each receives the tapped object.
class TapListener : public engine::Component {
public:
    // The object's listener, added when it has none.
    static TapListener* Get(engine::GameObject* object);
    Listeners<engine::GameObject*> onTap;
};

// The click every button of the app makes when tapped (found under the assets' folder).
inline constexpr const char* TAP_SOUND = "Sounds/onec/ButtonTap";
void PlayTapSound();

// Calls `handler(*owner, tapped)` on each tap of `button` (a member function or any callable
// of that shape). The owner is held weakly: once it is destroyed, a tap does nothing, so a
// button that outlives its script never reaches a dead one.
template <class Owner, class Handler>
void OnTap(engine::GameObject* button, Owner* owner, Handler handler) {
    if (!owner) throw engine::ArgumentNullError("owner");
    engine::Handle<Owner> self(owner);
    TapListener::Get(button)->onTap.Add([self, handler](engine::GameObject* tapped) {
        if (auto* s = self.get()) std::invoke(handler, *s, tapped);
    });
}

// The same for a button the scene must have: a missing one names the field that holds it.
template <class Owner, class Handler>
void OnTap(const engine::ObjectHandle& button, const char* field, Owner* owner, Handler handler) {
    auto* object = button.get();
    if (!object) throw engine::ArgumentNullError(field);
    OnTap(object, owner, handler);
}

// The same for a button a scene may leave out; returns whether it was there.
template <class Owner, class Handler>
bool OnTapIfPresent(const engine::ObjectHandle& button, Owner* owner, Handler handler) {
    auto* object = button.get();
    if (!object) return false;
    OnTap(object, owner, handler);
    return true;
}

}  // namespace ui
