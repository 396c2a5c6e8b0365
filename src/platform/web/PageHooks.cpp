// What the page's test driver asks the running program: where an object is on screen, so a
// test taps it by name, as the headless scripts do, whatever the layout; where everything that
// takes a touch lies, so it can tell whether a screen fits the page; web requests through the
// program's own fetch backend; the page's back button and its news; the language it shows.
#include "platform/web/PageHooks.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LanguageChoice.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Translation.h"
#include "platform/services/WebRequest.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Notice.h"

namespace {
web::CentreOf& Aim() {
    static web::CentreOf aim;
    return aim;
}
}  // namespace

void web::SetCentreOf(CentreOf centreOf) { Aim() = std::move(centreOf); }

std::vector<std::string> web::BrowserLanguages() {
    const std::string list =
        emscripten_run_script_string("(navigator.languages || [navigator.language || '']).join(',')");
    return engine::LanguageChoice::Entries(list, ',');
}

void web::KeepLanguageChoice(const std::string& code) {
    EM_ASM(
        {
            if (globalThis.slateTexts) slateTexts.keepChoice(UTF8ToString($0));
        },
        code.c_str());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* slate_centre_of(const char* name) {
    static std::string answer;
    answer.clear();
    auto* engine = engine::Engine::Current();
    if (!engine) return "no engine";
    if (!Aim()) return "the program has not said where to tap";
    engine::GameObject* found = nullptr;
    engine->ForEachObject([&](engine::GameObject* o) {
        if (!found && o->name() == name && !o->IsDestroyed() && o->activeInHierarchy()) found = o;
    });
    if (!found) return (answer = std::string("no active object named '") + name + "'").c_str();
    try {
        const auto c = Aim()(*found);
        answer = std::to_string(c.x) + " " + std::to_string(c.y);
    } catch (const std::exception& e) {
        answer = e.what();
    }
    return answer.c_str();
}

// {"scene", "screen": [w, h], "objects": [{"path", "rect": [left, top, width, height]}]}: every
// active object with an enabled collider, its rect in picture pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slate_tappable() {
    static std::string answer;
    auto* engine = engine::Engine::Current();
    if (!engine) return "no engine";
    nlohmann::json objects = nlohmann::json::array();
    engine->ForEachObject([&](engine::GameObject* o) {
        if (o->IsDestroyed() || !o->activeInHierarchy()) return;
        const auto* c = o->GetComponent<ui::BoxCollider>();
        if (!c || !c->enabled()) return;
        if (const auto r = c->ScreenBounds())
            objects.push_back({{"path", o->Path()}, {"rect", {r->left, r->top, r->width, r->height}}});
    });
    answer = nlohmann::json{{"scene", engine->sceneName()},
                            {"screen", {engine->screenWidth(), engine->screenHeight()}},
                            {"objects", std::move(objects)}}
                 .dump();
    return answer.c_str();
}

namespace {
std::map<int, std::shared_ptr<services::WebRequest>>& Requests() {
    static std::map<int, std::shared_ptr<services::WebRequest>> requests;
    return requests;
}
}  // namespace

// Starts a web request through the program's own backend: a GET, or a POST of `body` as text.
extern "C" EMSCRIPTEN_KEEPALIVE int slate_web_request(const char* url, const char* body) {
    static int next = 0;
    auto request = *body ? services::WebRequest::Post(url, std::vector<uint8_t>(body, body + std::strlen(body)),
                                                      {{"Content-Type", "text/plain"}})
                         : services::WebRequest::Get(url);
    Requests()[++next] = request;
    return next;
}

// "" while the request runs; then "<status> <error>|<body>".
extern "C" EMSCRIPTEN_KEEPALIVE const char* slate_web_request_state(int id) {
    static std::string answer;
    const auto it = Requests().find(id);
    if (it == Requests().end()) return "no such request";
    if (!it->second->isDone()) return "";
    answer = std::to_string(it->second->responseCode()) + " " + it->second->error() + "|" + it->second->text();
    return answer.c_str();
}

// The phone's back button (the page's popstate) pressed as the back key, through SDL's queue
// as a key of the keyboard would be.
extern "C" EMSCRIPTEN_KEEPALIVE void slate_back_key() {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_AC_BACK;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&e);
    }
}

// The page's safe area (the device's notch and corners, the browser's bars), in screen pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void slate_safe_area(float left, float top, float right, float bottom) {
    engine::Engine::Get().safeAreaInsets({left, top, right, bottom});
}

// What the page tells (pre.js), in English; the notice shows it translated.
constexpr const char* kPageNews[] = {
    engine::TrNoop("The browser's storage is full: new drawings go when the page closes."),
    engine::TrNoop("This browser keeps no drawings here: they go when the page closes."),
    engine::TrNoop("The slate is open in another tab"),
};

// News from the page (its storage refused, full) in the app's own notice; and what the notice
// says now, in English, for the page's tests ("" when none shows).
extern "C" EMSCRIPTEN_KEEPALIVE void slate_notice(const char* text) {
    const auto known = std::find_if(std::begin(kPageNews), std::end(kPageNews),
                                    [&](const char* n) { return std::string_view(text) == n; });
    try {
        ui::Notice::Show(known == std::end(kPageNews) ? engine::Text(text) : engine::Text::Tr(*known));
    } catch (const std::exception& e) {
        engine::PlatformLog::Warn(std::string("cannot show the notice '") + text + "': " + e.what());
    }
}

// The language the screens show ("en", "hi"), chosen from navigator.languages unless a grown-up
// chose one.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slate_language() {
    static std::string answer;
    answer = engine::Language();
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* slate_notice_text() {
    static std::string answer;
    const auto* notice = ui::Notice::Current();
    answer = notice ? notice->text() : "";
    return answer.c_str();
}
