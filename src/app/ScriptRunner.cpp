/*
 * Turns parsed script commands into input events and engine frames. Run takes the commands in
 * order and puts the line number on any engine error; Execute tries the handlers added with On
 * first, then its built-in verbs. Pointer and key verbs end in Send, which pushes the event to the
 * backend and runs one frame, unless a `together` block is gathering events for a single frame at
 * its `end`. last_ carries pointer 0's place from one command to the next, and frame loops stop
 * once the engine has been asked to quit.
 */
#include "app/ScriptRunner.h"

#include "app/StateDump.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Widget.h"
#include "shell/ParentalGate.h"

namespace app {
using engine::InputEvent;

// The handlers set here are defaults: a later On for the same verb replaces them.
ScriptRunner::ScriptRunner(engine::Engine& engine, headless::HeadlessBackend& backend)
    : engine_(engine), backend_(backend) {
    On("dialog", [this](const ScriptCommand& c) {
        // The app's own dialog is pressed like any button; a native one is answered directly.
        if (auto* dialog = ui::AlertDialog::Open()) {
            auto* button = dialog->ButtonFor(c.text);
            if (!button)
                throw engine::ArgumentError("the open dialog '" + dialog->request().title.source + "' has no button '" +
                                            c.text + "'");
            // With no app dialog open, the text goes to the backend as the answer instead, and one
            // frame lets the app act on it.
            TapAt(0, CentreOf(*button));
            return;
        }
        backend_.AnswerAlert(c.text);
        Frames(1);
    });
    On("dump", [this](const ScriptCommand& c) { StateDump::WriteFile(engine_, c.text); });
    On("gate", [this](const ScriptCommand& c) {
        // Types the right answer, or a wrong one, on the open gate's number buttons.
        auto* gate = ParentalGate::Open();
        if (!gate) throw engine::InvalidOperationError("no parental gate is open");
        const int right = gate->answer();
        // A wrong answer is one more than the right one, so 12 becomes 13; 18 becomes 17 instead.
        // Any word other than "pass" types the wrong one.
        const int typed = c.words[0] == "pass" ? right : (right == 18 ? 17 : right + 1);
        // Two digits are typed in every case, tens first: 7 is tapped as 0, then 7.
        TapAt(0, CentreOf(*gate->DigitButton(typed / 10)));
        TapAt(0, CentreOf(*gate->DigitButton(typed % 10)));
    });
}

bool ScriptRunner::stopped() const { return engine_.quitRequested(); }

void ScriptRunner::Frames(long long n) {
    // The quit check comes before each frame, so a quit in the middle drops the rest; zero or a
    // negative count runs none.
    for (long long i = 0; i < n && !stopped(); ++i) engine_.RunFrame();
}

// With frames of 1/60 s, 0.06 s takes four frames. 0.05 s takes three: the 1e-9 keeps a sum that
// ends a hair short from costing a fourth. A wait of 0 runs no frame.
void ScriptRunner::Wait(double seconds) {
    // Whole frames, never short of the asked time (with room for rounding of the sum).
    const double end = engine_.time() + seconds - 1e-9;
    while (engine_.time() < end && !stopped()) engine_.RunFrame();
}

void ScriptRunner::Send(const InputEvent& e) {
    // Pushed before the frame runs, so that this very frame can take the event in.
    backend_.Push(e);
    if (!together_) Frames(1);
}

void ScriptRunner::Pointer(int id, InputEvent::Type type, float x, float y) {
    Send({type, id, x, y, engine::Key::Unknown});
}

engine::Vec2 ScriptRunner::CentreOf(const std::string& name) const {
    // The first active object with the name wins, in the engine's own order. `exists` only serves
    // the message, to tell a hidden object from a missing one.
    engine::GameObject* found = nullptr;
    bool exists = false;
    engine_.ForEachObject([&](engine::GameObject* o) {
        if (o->name() != name || o->IsDestroyed()) return;
        exists = true;
        if (!found && o->activeInHierarchy()) found = o;
    });
    if (!found)
        throw engine::ArgumentError(exists ? "object '" + name + "' is hidden" : "no object named '" + name + "'");
    return CentreOf(*found);
}

// The point is sought in three steps: the collider's screen bounds, then the widget's, then the
// object's position as its layer's camera projects it. A collider without bounds therefore falls
// through to the widget. Bounds with left 100 and width 40 give x = 120.
engine::Vec2 ScriptRunner::CentreOf(const engine::GameObject& object) {
    std::optional<ui::ScreenRect> r;
    if (auto* c = object.GetComponent<ui::BoxCollider>()) r = c->ScreenBounds();
    if (!r)
        if (auto* w = object.GetComponent<ui::Widget>()) r = w->ScreenBounds();
    if (r) return {r->left + r->width / 2, r->top + r->height / 2};
    auto* cam = engine::Camera::ForLayer(object.layer());
    if (!cam) throw engine::ArgumentError("object '" + object.name() + "' is seen by no camera");
    const auto s = cam->WorldToScreenPoint(object.position());
    return {s.x, s.y};
}

// The point is worked out before the press, so the release lands on the same spot even if the
// press moves the object. Only pointer 0 updates last_; a second finger's tap leaves the place for
// `up` alone.
void ScriptRunner::TapAt(int id, engine::Vec2 p) {
    Pointer(id, InputEvent::Type::PointerDown, p.x, p.y);
    Pointer(id, InputEvent::Type::PointerUp, p.x, p.y);
    if (id == 0) last_ = p;
}

void ScriptRunner::Execute(const ScriptCommand& c) {
    // The indexing below has no bounds checks: a command must already hold the words and numbers
    // its verb needs, as parsing is meant to ensure.
    const auto& n = c.numbers;
    const auto f = [&](size_t i) { return static_cast<float>(n[i]); };
    constexpr auto kDown = InputEvent::Type::PointerDown;
    constexpr auto kMove = InputEvent::Type::PointerMove;
    constexpr auto kUp = InputEvent::Type::PointerUp;
    // Looked up before the built-in verbs, so a handler can also take over one of those.
    if (auto it = handlers_.find(c.verb); it != handlers_.end()) {
        it->second(c);
    } else if (c.verb == "wait") {
        Wait(n[0]);
    } else if (c.verb == "frames") {
        Frames(static_cast<long long>(n[0]));
    } else if (c.verb == "down") {
        // Remembered because `up` has no coordinates of its own.
        last_ = {f(0), f(1)};
        Pointer(0, kDown, f(0), f(1));
    } else if (c.verb == "move") {
        last_ = {f(0), f(1)};
        Pointer(0, kMove, f(0), f(1));
    } else if (c.verb == "up") {
        Pointer(0, kUp, last_.x, last_.y);
    } else if (c.verb == "drag") {
        const long long steps = static_cast<long long>(n[4]);
        Pointer(0, kDown, f(0), f(1));
        // Counting from 1 makes the last move land on the end point: 4 steps from x = 0 to 100
        // give 25, 50, 75 and 100. Outside a `together` block that drag takes six frames, with the
        // press and the release. Zero steps go straight from press to release.
        for (long long i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(steps);
            Pointer(0, kMove, static_cast<float>(n[0] + (n[2] - n[0]) * t),
                    static_cast<float>(n[1] + (n[3] - n[1]) * t));
        }
        last_ = {f(2), f(3)};
        Pointer(0, kUp, f(2), f(3));
    } else if (c.verb == "tap" || c.verb == "tap2") {
        TapAt(c.verb == "tap" ? 0 : 1, CentreOf(c.text));
    } else if (c.verb == "hold") {
        // Pressed on the object's centre for the time, then released there.
        last_ = CentreOf(c.words[0]);
        Pointer(0, kDown, last_.x, last_.y);
        // Wait runs its frames even inside a `together` block, so there the press is not held back
        // until `end`.
        Wait(n[0]);
        Pointer(0, kUp, last_.x, last_.y);
    } else if (c.verb == "key") {
        // Any word other than "enter" sends Escape.
        const auto key = c.words[0] == "enter" ? engine::Key::Enter : engine::Key::Escape;
        Send({InputEvent::Type::KeyDown, 0, 0, 0, key});
    } else if (c.verb == "together") {
        // The flag outlives this command: events pile up in the backend without frames until `end`
        // clears it.
        together_ = true;
    } else if (c.verb == "end") {
        together_ = false;
        // One frame for everything gathered, so two fingers' presses can arrive together.
        Frames(1);
        // What follows a release (or a second key press) reaches the app a frame later.
        while (engine_.input().hasPending() && !stopped()) Frames(1);
    } else if (c.verb == "resize") {
        backend_.SetSize(static_cast<int>(n[0]), static_cast<int>(n[1]));
        Frames(1);
    } else {
        // Reached by a verb that is neither built in nor given a handler through On.
        throw engine::ArgumentError("'" + c.verb + "' is not available in this build");
    }
}

void ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) {
        // After a quit the remaining commands are skipped without an error.
        if (stopped()) break;
        // The line is named in every case; the kind of error is kept, so a failed store is not
        // taken for a bad script line.
        const std::string at = "script line " + std::to_string(c.line) + ": ";
        try {
            Execute(c);
        } catch (const engine::ArgumentError& e) {
            throw engine::ArgumentError(at + e.what());
        } catch (const engine::InvalidOperationError& e) {  // a step the screen does not allow now
            // Changed to ArgumentError, the kind that main answers with kExitUsage.
            throw engine::ArgumentError(at + e.what());
        } catch (const engine::IOError& e) {
            throw engine::IOError(at + e.what());
        } catch (const engine::DatabaseError& e) {
            throw engine::DatabaseError(at + e.what());
        } catch (const engine::Error& e) {
            throw engine::Error(at + e.what());
        }
    }
}

}  // namespace app
