#pragma once
#include <string>

#include "platform/engine/Component.h"

// Placed in the scenes: makes sure the application-lifetime objects "GameManager" and
// AdsManager exist, creating each from its template when it is missing.
class GameInitializer : public engine::Component {
public:
    static constexpr const char* ADS_MANAGER_NAME = "AdsManager";

    // Template names (engine::Templates); empty when the scene sets none.
    std::string m_GameManager;
    std::string m_AdsManager;

protected:
    void Awake() override { EnsureObjects(); }
    void Start() override { EnsureObjects(); }

private:
    void EnsureObjects();
};
