#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

// The slate's screen component: the drawing switch and the sound toggle the canvas hides during
// playback and wiping.
class ChalkSlateScript : public engine::Component {
public:
    bool isDrawEnable = false;
    engine::ObjectHandle m_ExitButton;

protected:
    void Start() override;
};
