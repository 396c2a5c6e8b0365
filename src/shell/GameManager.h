#pragma once
#include "platform/engine/Component.h"

// The application-lifetime manager object; it carries no data of its own.
class GameManager : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "GameManager";

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
};
