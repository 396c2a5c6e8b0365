/*
 * Moves this object along a list of dots with a coroutine that places it between two neighbouring
 * dots each frame, by elapsed engine time. Run calls Stop first, so a new glide replaces the old
 * one, and an empty list leaves the guide stopped and hidden. A glide that ends by itself clears
 * the flag and hides the object.
 */
#include "learn/TracingGuide.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

void TracingGuide::Run(std::vector<engine::ObjectHandle> dots) {
    Stop();
    if (dots.empty()) return;
    running_ = true;
    StartCoroutine(Glide(std::move(dots)));
}

void TracingGuide::Stop() {
    StopAllCoroutines();
    running_ = false;
    Shown(false);
}

void TracingGuide::Shown(bool shown) {
    // Hidden by its alpha, not by deactivating, so the routine that hides it is not cut off.
    for (auto* w : gameObject()->GetComponentsInChildren<ui::Widget>()) w->alpha(shown ? 1.0f : 0.0f);
}

engine::Routine TracingGuide::Glide(std::vector<engine::ObjectHandle> dots) {
    const double start = engine::Engine::Get().time();
    const double total = Duration(dots.size());
    Shown(true);
    while (true) {
        const double t = engine::Engine::Get().time() - start;
        if (t > total) break;
        const double k = dots.size() > 1 ? t / STEP : 0;
        // With three dots at t = 0.18, k is 1.5: halfway from dot 1 to dot 2. The clamps keep both
        // indices valid at the last dot.
        const size_t i = std::min(static_cast<size_t>(k), dots.size() - 1);
        const size_t j = std::min(i + 1, dots.size() - 1);
        auto *a = dots[i].get(), *b = dots[j].get();
        if (!a || !b) break;
        const float f = static_cast<float>(k - std::floor(k));
        const auto pa = a->position(), pb = b->position();
        gameObject()->localPosition({pa.x + (pb.x - pa.x) * f, pa.y + (pb.y - pa.y) * f, 0});
        co_await engine::NextFrame{};
    }
    running_ = false;
    Shown(false);
}
