#pragma once
#include <map>
#include <memory>
#include <vector>

#include "messaging/GameMessage.h"
#include "messaging/MessageSubscriber.h"

// The one bus of the app: delivers each message to the subscribers of its type, in the order
// they subscribed, synchronously, on the main thread.
class MessageBus {
public:
    static MessageBus& Instance();

    void AddSubscriber(const MessageSubscriberRef& subscriber);
    void RemoveSubscriber(const MessageSubscriberRef& subscriber);
    void SendMessage(const GameMessage& message);

    // Entries listed for a type; null when no list was ever made for it.
    const std::vector<MessageSubscriberRef>* SubscribersOf(GameMessageType type) const;

private:
    MessageBus() = default;
    void AddSubscriberToMessage(GameMessageType messageType, const MessageSubscriberRef& subscriber);
    void RemoveSubscriberToMessage(GameMessageType messageType, const MessageSubscriberRef& subscriber);
    void SendMessageToSubscriber(GameMessage message, const MessageSubscriberRef& subscriber);

    std::map<GameMessageType, std::vector<MessageSubscriberRef>> subscriberLists;
};
