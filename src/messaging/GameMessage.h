#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "messaging/GameMessageType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

// One message of the bus: a value, copied whenever it is passed on.
struct GameMessage {
    GameMessageType Type = GameMessageType::NONE;
    bool BoolValue = false;
    int32_t IntValue = 0;
    float FloatValue = 0;
    engine::Vec3 Vector3Value{0, 0, 0};
    engine::Handle<engine::GameObject> GameObjectValue;
    std::optional<std::string> GameElementId;
};
