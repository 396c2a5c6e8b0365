#pragma once
#include "platform/engine/Component.h"

namespace engine {

// A component the engine ticks after the timed routines (tweens).
class FrameTicker : public Component {
public:
    virtual void Tick(double now) = 0;
};

}  // namespace engine
