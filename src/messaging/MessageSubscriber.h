#pragma once
#include <memory>
#include <vector>

#include "messaging/GameMessageType.h"
#include "messaging/MessageHandler.h"
#include "platform/engine/Handle.h"

using MessageTypeList = std::shared_ptr<std::vector<GameMessageType>>;

// Who receives which types. The bus compares subscribers by identity, so it holds them by
// shared pointer; the type list is shared with the controller that made the subscriber.
struct MessageSubscriber {
    MessageTypeList MessageTypes = std::make_shared<std::vector<GameMessageType>>();
    engine::Handle<MessageHandler> Handler;
};

using MessageSubscriberRef = std::shared_ptr<MessageSubscriber>;
