#pragma once
#include "messaging/GameMessage.h"
#include "platform/engine/Component.h"

// A component that receives messages of the bus.
class MessageHandler : public engine::Component {
public:
    virtual void HandleMessage(GameMessage message) = 0;
};
