#pragma once
#include "platform/engine/Component.h"
#include "platform/ui/Listeners.h"

namespace ui {

// What the back key does while its object is the top-most modal one (an advert over the
// screen): the game under it never sees that key.
class BackHandler : public engine::Component {
public:
    Listeners<> onBack;

protected:
    void Update() override;
};

}  // namespace ui
