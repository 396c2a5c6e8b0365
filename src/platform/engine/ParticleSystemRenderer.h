#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace engine {

// The drawing order of a particle system's particles.
class ParticleSystemRenderer : public Component {
public:
    const std::string& sortingLayerName() const { return sortingLayer_; }
    void sortingLayerName(std::string v) { sortingLayer_ = std::move(v); }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int v) { sortingOrder_ = v; }

private:
    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
};

}  // namespace engine
