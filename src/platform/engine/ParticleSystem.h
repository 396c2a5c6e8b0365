#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// One particle, in the local space of its system's object.
struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    Color color{1, 1, 1, 1};
    float age = 0;
    float lifetime = 1;
};

// A burst of particles: emitted with a random direction and speed, pulled by gravity, fading
// out over their lifetime. The live particles are what a renderer draws, in the order that
// the object's ParticleSystemRenderer gives.
class ParticleSystem : public Component {
public:
    int burstCount = 12;           // emitted when the system starts, if playOnAwake
    bool playOnAwake = true;
    float startSpeedMin = 60;      // local units per second
    float startSpeedMax = 180;
    float startLifetime = 1.0f;    // seconds
    Color startColor{1, 0.9f, 0.3f, 1};
    float gravity = -120;          // local units per second squared, along y

    void Emit(int count);
    void Clear() { particles_.clear(); }
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    bool IsAlive() const { return !particles_.empty(); }
    // Advances every particle by dt seconds and drops the expired ones.
    void Simulate(float dt);

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<Particle> particles_;
};

}  // namespace engine
