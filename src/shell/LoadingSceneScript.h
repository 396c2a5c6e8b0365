#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

// The loading scene's one job: once it has been shown, go on to the scene SceneManager
// recorded as the target.
class LoadingSceneScript : public engine::Component {
protected:
    void Start() override;

private:
    engine::Routine GoOn();
};
