/*
 * Builds an object with small coloured sprites under it and moves them itself each frame until
 * they have faded. Burst gives each piece a random size and starting velocity; Update applies
 * gravity, moves and fades the pieces, and asks for the parent's destruction at DURATION. Pieces
 * are held through handles, so one that has gone is passed over.
 */
#include "learn/Confetti.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/ui/Sprite.h"

namespace {
constexpr float kGravity = 900;  // UI units a second, each second
constexpr double kFadeFrom = 1.0;
const engine::Color kColours[] = {{1.0f, 0.84f, 0.0f, 1}, {0.92f, 0.16f, 0.16f, 1}, {0.12f, 0.43f, 0.94f, 1},
                                  {0.59f, 0.24f, 0.78f, 1}, {1.0f, 0.55f, 0.0f, 1},  {0.16f, 0.75f, 0.27f, 1}};
}  // namespace

Confetti* Confetti::Burst(engine::GameObject* parent, engine::Vec2 from, int pieces, int depth) {
    auto& e = engine::Engine::Get();
    auto* burst = e.Create(OBJECT_NAME, parent);
    auto* confetti = burst->AddComponent<Confetti>();
    confetti->start_ = confetti->last_ = e.time();
    // The same burst every run: the headless runs and their screenshots stay repeatable.
    std::minstd_rand random(static_cast<unsigned>(pieces));
    // Angles are radians from straight up, as sine feeds x and cosine y: about 63 degrees to
    // either side.
    std::uniform_real_distribution<float> angle(-1.1f, 1.1f), speed(350, 750), size(10, 18);
    for (int i = 0; i < pieces; ++i) {
        auto* o = e.Create("ConfettiPiece", burst);
        o->localPosition({from.x, from.y, 0});
        auto* s = o->AddComponent<ui::Sprite>();
        s->spriteName("White_Fill");
        const float w = size(random);
        s->width(w);
        s->height(w * 1.5f);
        s->depth(depth);
        s->color(kColours[static_cast<size_t>(i) % std::size(kColours)]);
        // Size, angle and speed come from one generator, so changing the order of these draws
        // changes the whole burst.
        const float a = angle(random), v = speed(random);
        confetti->pieces_.push_back({engine::ObjectHandle(o), {v * std::sin(a), v * std::cos(a)}});
    }
    return confetti;
}

void Confetti::Update() {
    const double now = engine::Engine::Get().time();
    const float dt = static_cast<float>(now - last_);
    last_ = now;
    // Fully opaque for the first second, then linear: at 1.25 s the share is 0.25 / 0.5, so alpha
    // is 0.5.
    const float alpha = 1.0f - static_cast<float>(std::clamp((now - start_ - kFadeFrom) / (DURATION - kFadeFrom), 0.0, 1.0));
    for (auto& p : pieces_)
        if (auto* o = p.object.get()) {
            p.velocity.y -= kGravity * dt;
            const auto at = o->localPosition();
            o->localPosition({at.x + p.velocity.x * dt, at.y + p.velocity.y * dt, 0});
            if (auto* s = o->GetComponent<ui::Sprite>()) s->alpha(alpha);
        }
    if (now - start_ >= DURATION && !gameObject()->IsDestroyRequested()) engine::Engine::Get().Destroy(gameObject());
}
