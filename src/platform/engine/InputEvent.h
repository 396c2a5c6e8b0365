#pragma once

namespace engine {

enum class Key { Unknown, Escape, Enter };

// A raw event from a backend; pointer 0 is the primary pointer (mouse or first finger).
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Pause, Resume, Quit };
    Type type = Type::PointerMove;
    int pointer = 0;
    float x = 0, y = 0;  // screen pixels, origin top left
    Key key = Key::Unknown;
};

}  // namespace engine
