#pragma once
#include <cstdint>

#include "platform/engine/Component.h"

// Moves the polylines of its object and everything below it onto the "foreground" sorting layer:
// those there when it is added, and again at its start.
class LineRendererSortLayerScript : public engine::Component {
public:
    int32_t iSortingOrder = 10;

protected:
    void Awake() override;
    void Start() override;

private:
    void Apply();
};
