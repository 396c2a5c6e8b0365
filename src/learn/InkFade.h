#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

// Fades the crayon line of its object away and then destroys the object: ink that found no dot
// should not stay on the letter.
class InkFade : public engine::Component {
public:
    static constexpr double DURATION = 0.6;

protected:
    void Start() override;
    void Update() override;

private:
    double start_ = 0;
    engine::Color from_{}, to_{};
};
