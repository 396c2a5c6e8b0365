#pragma once
#include <functional>

#include "platform/engine/Component.h"

// Calls `keep` when its object goes (the slate is left or the program ends) and when the app
// goes to the background.
class SlateSnapshotKeeper : public engine::Component {
public:
    std::function<void()> keep;

protected:
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
};
