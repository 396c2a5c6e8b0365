#pragma once
#include <cstdint>

// The kinds of message the bus carries; the values are stored, so they never change.
enum class GameMessageType : int32_t {
    NONE = 0,
    PLAY = 1,
    RESET_ALPHABET = 2,
    OBJECT_MATCH_TOUCH_TRUE = 3,
    OBJECT_MATCH_TOUCH_FALSE = 4,
};
