/*
 * Runs particle bursts frame by frame and compares flight, fading, death and gravity with values
 * worked out by hand, then counts the runs of a frame service. Each test builds its own engine,
 * and time moves when the test calls RunFrame or Simulate, so the elapsed time is known exactly.
 * The expected numbers rest on a frame of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/headless/HeadlessBackend.h"

using namespace engine;

namespace {
std::unique_ptr<Engine> MakeEngine() { return std::make_unique<Engine>(std::make_unique<headless::HeadlessBackend>()); }
float Distance(const Vec3& p) { return std::sqrt(p.x * p.x + p.y * p.y); }
}  // namespace

TEST(ParticleSystem, BurstFliesOutFadesAndDiesAfterItsLifetime) {
    auto engine = MakeEngine();
    // A fixed seed gives the burst the same directions on every run, so the spread check below
    // can't fail by chance.
    Random::InitState(7);
    auto* ps = engine->Create("fx")->AddComponent<ParticleSystem>();
    ps->burstCount = 20;
    ps->startLifetime = 0.5f;
    ps->startSpeedMin = 100;
    ps->startSpeedMax = 100;
    ps->gravity = 0;
    EXPECT_EQ(ps->particleCount(), 0);  // emits when it starts
    engine->RunFrame();
    ASSERT_EQ(ps->particleCount(), 20);
    for (const auto& p : ps->particles()) {
        // Speed 100 for 1/60 s is about 1.667 units, and with a lifetime of 0.5 s alpha falls by
        // 0.0333 to about 0.967.
        EXPECT_NEAR(Distance(p.position), 100.0f / 60, 1e-3f);  // one frame of flight
        EXPECT_NEAR(p.color.a, 1.0f - (1.0f / 60) / 0.5f, 1e-4f);
    }
    bool spread = false;
    // The speeds are all 100, so x velocities that differ by more than 1 mean different
    // directions.
    for (const auto& p : ps->particles()) spread |= std::fabs(p.velocity.x - ps->particles()[0].velocity.x) > 1;
    EXPECT_TRUE(spread);
    for (int i = 0; i < 28; ++i) engine->RunFrame();  // 29 frames: 0.483 s
    EXPECT_EQ(ps->particleCount(), 20);
    for (const auto& p : ps->particles()) EXPECT_LT(p.color.a, 0.05f);
    // Two more frames make 31, or 0.517 s. At 30 frames the age is right at 0.5 s, where rounding
    // could decide either way.
    engine->RunFrame();
    engine->RunFrame();
    EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystem, GravityBendsThePathAndEmitAddsParticles) {
    auto engine = MakeEngine();
    auto* ps = engine->Create("fx")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->gravity = -100;
    engine->RunFrame();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(3);
    ps->Simulate(0.25f);
    ASSERT_EQ(ps->particleCount(), 3);
    // With no start speed the velocity comes from gravity alone: -100 * 0.25 = -25.
    EXPECT_NEAR(ps->particles()[0].velocity.y, -25.0f, 1e-4f);
    EXPECT_LT(ps->particles()[0].position.y, 0.0f);
}

TEST(FrameServices, RunOncePerFrameOfEveryEngine) {
    static int runs = 0;
    static bool installed = false;
    // The service belongs to no single engine, so a second registration when the test repeats in
    // one process would count each frame twice.
    if (!installed) Engine::AddFrameService([] { ++runs; });
    installed = true;
    const int before = runs;
    auto engine = MakeEngine();
    engine->RunFrame();
    engine->RunFrame();
    EXPECT_EQ(runs - before, 2);
}
