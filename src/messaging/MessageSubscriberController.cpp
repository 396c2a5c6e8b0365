/*
 * Gives the bus one subscriber record at start and hands back the same pointer on destruction,
 * because the bus finds entries by identity.
 */
#include "messaging/MessageSubscriberController.h"

#include "messaging/MessageBus.h"

void MessageSubscriberController::Start() {
    m_subscriber = std::make_shared<MessageSubscriber>();
    m_subscriber->MessageTypes = MessageTypes;  // the same list, not a copy
    m_subscriber->Handler = Handler;
    MessageBus::Instance().AddSubscriber(m_subscriber);
}

// Without an earlier Start the pointer is null, which the bus ignores.
void MessageSubscriberController::OnDestroy() { MessageBus::Instance().RemoveSubscriber(m_subscriber); }
