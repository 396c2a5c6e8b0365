#pragma once
#include <vector>

#include "messaging/MessageHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Sprite.h"

// The letter-tracing view's handler: turns the share of collected dots of the current letter
// into up to three stars, each lit with a burst of star particles.
class PlayHandler : public MessageHandler {
public:
    // The star burst template, and the name and lifetime of each copy.
    static constexpr const char* STARS_TEMPLATE = "FX/FX_Prefabs/fx_stars";
    static constexpr const char* STARS_NAME = "fx_stars";
    static constexpr double STARS_LIFETIME = 3.1;

    // Set in the scene.
    std::vector<engine::Handle<engine::GameObject>> arrAlphPoints;
    std::vector<engine::Handle<engine::GameObject>> arrSmallAlphPoints;
    engine::Handle<ui::Sprite> m_Start_1_On;
    engine::Handle<ui::Sprite> m_Start_2_On;
    engine::Handle<ui::Sprite> m_Start_3_On;
    engine::Handle<ui::Sprite> m_Start_1_On_Free;
    engine::Handle<ui::Sprite> m_Start_2_On_Free;
    engine::Handle<ui::Sprite> m_Start_3_On_Free;

    void HandleMessage(GameMessage message) override;
    // Plays the star burst at `go`; without the template there is no burst.
    void ParticalEffect(engine::GameObject* go);

private:
    void ResetAlphabet(int index);
    void Play();
    // Lights a star pair unless both are already shown in the scene; true when it lit them.
    bool LightStar(const engine::Handle<ui::Sprite>& a, const engine::Handle<ui::Sprite>& b, const char* logLine);
};
