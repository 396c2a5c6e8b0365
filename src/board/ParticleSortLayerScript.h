#pragma once
#include <cstdint>

#include "platform/engine/Component.h"

// Moves the particle systems of its object and everything below it onto the "foreground"
// sorting layer.
class ParticleSortLayerScript : public engine::Component {
public:
    int32_t iSortingOrder = 10;

protected:
    void Start() override;
};
