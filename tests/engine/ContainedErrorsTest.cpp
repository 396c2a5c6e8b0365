/*
 * Makes a component throw from one chosen place and checks that the engine absorbs it: the frame
 * goes on, the culprit is disabled and the log says where it happened. A Case picks the place and
 * the words expected in the log; Faulty throws by itself, while a tap goes through a TapListener
 * handler and two pushed pointer events. Steady sits beside it as the witness that frames still
 * run in full. The log is static and shared between cases, so a case clears it before it starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameTicker.h"
#include "platform/engine/PlatformLog.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TapListener.h"

using namespace engine;

namespace {

enum class Place { Awake, Start, Update, Tick, Routine, Tap };

struct Faulty : FrameTicker {
    Place place = Place::Update;
    int updates = 0;
    void Fail(const char* where) { throw std::runtime_error(std::string("boom in ") + where); }
    void Awake() override {
        if (place == Place::Awake) Fail("awake");
    }
    void Start() override {
        if (place == Place::Start) Fail("start");
        if (place == Place::Routine) StartCoroutine(Later());
    }
    void Update() override {
        // Counted before the throw, so a count of 1 proves one call and no second one after the
        // switch-off.
        ++updates;
        if (place == Place::Update) Fail("update");
    }
    void Tick(double) override {
        if (place == Place::Tick) Fail("tick");
    }
    Routine Later() {
        // The throw comes after this suspension, so it is raised when the engine resumes the
        // routine and not inside the StartCoroutine call in Start.
        co_await NextFrame{};
        Fail("routine");
    }
};

struct Steady : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

struct Case {
    Place place;
    const char* call;
    const char* type;  // of the component switched off
    const char* message;
};

class ContainedErrors : public ::testing::TestWithParam<Case> {};

bool Logged(const std::string& text) {
    for (const auto& line : PlatformLog::Lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_P(ContainedErrors, AThrowingComponentIsLoggedAndSwitchedOffAndTheFrameGoesOn) {
    const Case c = GetParam();
    PlatformLog::Clear();
    Engine engine(std::make_unique<headless::HeadlessBackend>(1280, 720, 60));
    auto* backend = static_cast<headless::HeadlessBackend*>(&engine.backend());
    // Half of 720 is 360, so one world unit is one pixel and the press at (640, 360) lands on the
    // world origin, where the 200 by 200 collider is.
    engine.Create("UICamera")->AddComponent<Camera>()->orthographicSize(360);
    auto* steady = engine.Create("Steady")->AddComponent<Steady>();

    auto* holder = engine.Create("Holder");
    auto* bad = engine.Create("Bad");
    bad->SetParent(holder);
    Component* switchedOff = nullptr;
    {
        // Without the scope, Awake would run inside AddComponent while place is still Update, and
        // the Awake case would not throw.
        Engine::BuildScope scope(engine);  // the case is set before Awake
        if (c.place == Place::Tap) {
            bad->AddComponent<ui::Sprite>();
            bad->AddComponent<ui::BoxCollider>()->size({200, 200});
            auto* listener = ui::TapListener::Get(bad);
            listener->onTap.Add([](GameObject*) { throw std::runtime_error("boom in tap"); });
            switchedOff = listener;
        } else {
            auto* f = bad->AddComponent<Faulty>();
            f->place = c.place;
            switchedOff = f;
        }
    }
    ui::EventSystem::Install();

    for (int i = 0; i < 6; ++i) {
        // Down in frame 2 and up in frame 3 make the tap, which leaves frames 4 and 5 to show the
        // engine running on after the throw.
        if (i == 2) backend->Push({InputEvent::Type::PointerDown, 0, 640, 360, Key::Unknown});
        if (i == 3) backend->Push({InputEvent::Type::PointerUp, 0, 640, 360, Key::Unknown});
        ASSERT_NO_THROW(engine.RunFrame()) << "frame " << i;
    }

    EXPECT_EQ(steady->updates, 6);
    EXPECT_FALSE(switchedOff->enabled());
    EXPECT_TRUE(Logged(std::string("error in ") + c.call + " of " + c.type)) << c.call;
    EXPECT_TRUE(Logged(std::string("on 'Holder/Bad': ") + c.message + "; the component is switched off"));
    if (c.place == Place::Update) {
        EXPECT_EQ(static_cast<Faulty*>(switchedOff)->updates, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachPlace, ContainedErrors,
    ::testing::Values(Case{Place::Awake, "Awake", "(anonymous namespace)::Faulty", "boom in awake"},
                      Case{Place::Start, "Start", "(anonymous namespace)::Faulty", "boom in start"},
                      Case{Place::Update, "Update", "(anonymous namespace)::Faulty", "boom in update"},
                      Case{Place::Tick, "Tick", "(anonymous namespace)::Faulty", "boom in tick"},
                      Case{Place::Routine, "a routine", "(anonymous namespace)::Faulty", "boom in routine"},
                      Case{Place::Tap, "a tap handler", "ui::TapListener", "boom in tap"}));
