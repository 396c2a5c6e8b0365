#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/engine/InputEvent.h"
#include "platform/engine/Math.h"

namespace engine {
class Engine;
class GameObject;
}
namespace headless {
class HeadlessBackend;
}

namespace app {

// Runs script commands on a headless engine, frame by frame.
class ScriptRunner {
public:
    using Handler = std::function<void(const ScriptCommand&)>;
    ScriptRunner(engine::Engine& engine, headless::HeadlessBackend& backend);

    // Adds or replaces the handler of a verb (screenshot, ads, ...).
    void On(const std::string& verb, Handler handler) { handlers_[verb] = std::move(handler); }
    // Throws engine::ArgumentError "script line N: ..." when a command cannot be carried out.
    void Run(const std::vector<ScriptCommand>& commands);
    void Execute(const ScriptCommand& c);
    // Frames until `seconds` more of game time have passed.
    void Wait(double seconds);
    void Frames(long long n);
    bool stopped() const;

    // The screen centre of the active object named `name`; throws when there is none.
    engine::Vec2 CentreOf(const std::string& name) const;
    static engine::Vec2 CentreOf(const engine::GameObject& object);

private:
    void Pointer(int id, engine::InputEvent::Type type, float x, float y);
    // Hands the event over; outside a `together` block it gets a frame of its own.
    void Send(const engine::InputEvent& e);
    // Press and release at `p`, one frame each.
    void TapAt(int id, engine::Vec2 p);
    engine::Engine& engine_;
    headless::HeadlessBackend& backend_;
    std::map<std::string, Handler> handlers_;
    engine::Vec2 last_{0, 0};
    bool together_ = false;  // inside a `together` block: events wait for its end
};

}  // namespace app
