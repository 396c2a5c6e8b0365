#include "messaging/MessageBus.h"

#include <algorithm>

MessageBus& MessageBus::Instance() {
    static MessageBus* instance = new MessageBus();  // lives to the end of the app
    return *instance;
}

void MessageBus::AddSubscriber(const MessageSubscriberRef& subscriber) {
    if (!subscriber) return;
    // A copy: a handler may change the type list while we walk it.
    const auto types = subscriber->MessageTypes ? *subscriber->MessageTypes : std::vector<GameMessageType>{};
    for (auto type : types) AddSubscriberToMessage(type, subscriber);
}

void MessageBus::AddSubscriberToMessage(GameMessageType messageType, const MessageSubscriberRef& subscriber) {
    subscriberLists[messageType].push_back(subscriber);
}

void MessageBus::RemoveSubscriber(const MessageSubscriberRef& subscriber) {
    if (!subscriber) return;
    const auto types = subscriber->MessageTypes ? *subscriber->MessageTypes : std::vector<GameMessageType>{};
    for (auto type : types) RemoveSubscriberToMessage(type, subscriber);
}

void MessageBus::RemoveSubscriberToMessage(GameMessageType messageType, const MessageSubscriberRef& subscriber) {
    auto it = subscriberLists.find(messageType);
    if (it == subscriberLists.end()) return;
    auto& list = it->second;
    auto entry = std::find(list.begin(), list.end(), subscriber);
    if (entry != list.end()) list.erase(entry);
}

void MessageBus::SendMessage(const GameMessage& message) {
    // Handlers may add or remove subscribers while we deliver: walk by index, find the list and
    // read its length again before every step, and hold the entry while its handler runs.
    for (size_t i = 0;; ++i) {
        auto it = subscriberLists.find(message.Type);
        if (it == subscriberLists.end() || i >= it->second.size()) return;
        MessageSubscriberRef subscriber = it->second[i];
        SendMessageToSubscriber(message, subscriber);
    }
}

void MessageBus::SendMessageToSubscriber(GameMessage message, const MessageSubscriberRef& subscriber) {
    if (!subscriber) return;
    if (auto* handler = subscriber->Handler.get()) handler->HandleMessage(std::move(message));
}

const std::vector<MessageSubscriberRef>* MessageBus::SubscribersOf(GameMessageType type) const {
    auto it = subscriberLists.find(type);
    return it == subscriberLists.end() ? nullptr : &it->second;
}
