#pragma once
#include "messaging/MessageSubscriber.h"
#include "platform/engine/Component.h"

// Subscribes its handler to its message types from its start until it is destroyed.
class MessageSubscriberController : public engine::Component {
public:
    // Set in the scene.
    MessageTypeList MessageTypes = std::make_shared<std::vector<GameMessageType>>();
    engine::Handle<MessageHandler> Handler;

    const MessageSubscriberRef& subscriber() const { return m_subscriber; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    MessageSubscriberRef m_subscriber;
};
