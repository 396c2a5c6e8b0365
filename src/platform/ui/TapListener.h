#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Listeners.h"

namespace ui {

// The tap handlers of one object; each receives the tapped object.
class TapListener : public engine::Component {
public:
    // The object's listener, added when it has none.
    static TapListener* Get(engine::GameObject* object);
    Listeners<engine::GameObject*> onTap;
};

}  // namespace ui
