#pragma once
#include <functional>

#include "platform/engine/Component.h"

// Calls `keep` when its object goes (the slate is left or the program ends) and when the app
// goes to the background, then with `wait`: a paused app may get no further frame (a hidden
// page runs none) to finish what it queued.
class SlateSnapshotKeeper : public engine::Component {
public:
    std::function<void(bool wait)> keep;

protected:
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
};
