/*
 * Scales the alpha of a line's two end colours from full to nothing over DURATION, then destroys
 * the object, even if it has no line.
 */
#include "learn/InkFade.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"

void InkFade::Start() {
    start_ = engine::Engine::Get().time();
    if (auto* line = gameObject()->GetComponent<engine::LineRenderer>()) {
        from_ = line->startColor();
        to_ = line->endColor();
    }
}

void InkFade::Update() {
    const float left = 1.0f - static_cast<float>(std::clamp((engine::Engine::Get().time() - start_) / DURATION, 0.0, 1.0));
    if (auto* line = gameObject()->GetComponent<engine::LineRenderer>()) {
        // Scaled from the colours saved in Start; scaling the current ones would compound the fade
        // from frame to frame.
        line->startColor({from_.r, from_.g, from_.b, from_.a * left});
        line->endColor({to_.r, to_.g, to_.b, to_.a * left});
    }
    if (left <= 0 && !gameObject()->IsDestroyRequested()) engine::Engine::Get().Destroy(gameObject());
}
