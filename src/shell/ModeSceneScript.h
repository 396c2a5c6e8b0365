#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

// The home screen: its one big button opens the slate again, through the loading scene.
class ModeSceneScript : public engine::Component {
public:
    engine::ObjectHandle m_OpenSlateButton;

    void OpenSlateButtonOnTap(engine::GameObject* go);

protected:
    void Start() override;
};
