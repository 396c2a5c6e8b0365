// What the page's test driver asks the running program: where an object is on screen, so a
// test taps it by name, as the headless scripts do, whatever the layout.
#include <emscripten.h>

#include <exception>
#include <string>

#include "app/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* slate_centre_of(const char* name) {
    static std::string answer;
    answer.clear();
    auto* engine = engine::Engine::Current();
    if (!engine) return "no engine";
    engine::GameObject* found = nullptr;
    engine->ForEachObject([&](engine::GameObject* o) {
        if (!found && o->name() == name && !o->IsDestroyed() && o->activeInHierarchy()) found = o;
    });
    if (!found) return (answer = std::string("no active object named '") + name + "'").c_str();
    try {
        const auto c = app::ScriptRunner::CentreOf(*found);
        answer = std::to_string(c.x) + " " + std::to_string(c.y);
    } catch (const std::exception& e) {
        answer = e.what();
    }
    return answer.c_str();
}
