/*
 * Emits particles in random directions in the xy plane, then moves, fades and removes them in one
 * shared vector. Start may emit a burst; Update passes the frame's delta time to Simulate.
 */
#include "platform/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace engine {

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float speed = Random::Range(startSpeedMin, startSpeedMax);
        Particle p;
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        p.color = startColor;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.position = p.position + p.velocity * dt;
        // Alpha falls linearly: age 0.25 of lifetime 1 leaves 0.75 of the start alpha. A zero
        // lifetime gives 0 without dividing.
        const float left = p.lifetime > 0 ? std::max(0.0f, 1.0f - p.age / p.lifetime) : 0.0f;
        p.color.a = startColor.a * left;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Start() {
    if (playOnAwake) Emit(burstCount);
}

void ParticleSystem::Update() { Simulate(static_cast<float>(Engine::Get().deltaTime())); }

}  // namespace engine
