#pragma once
#include <functional>
#include <string>

#include "SlateFixture.h"
#include "board/ChalkSlateScript.h"
#include "menu/GameModeScript.h"
#include "platform/ui/Label.h"

// The slate fixture with what the playback, duster and board-screen tests share.
class BoardFixture : public SlateFixture {
protected:
    // A stroke of exactly `points` points along a row at slate height `y`: one on the press,
    // one per move; the release adds none.
    void Stroke(int points, float y = 0) {
        Down(Screen(-300, y));
        for (int i = 1; i < points; ++i) Move(Screen(-300 + 4.0f * static_cast<float>(i), y));
        Up(Screen(-300 + 4.0f * static_cast<float>(points - 1), y));
    }

    void BackKey() {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::KeyDown;
        e.key = engine::Key::Escape;
        backend->Push(e);
        Frames(1);
    }

    // Runs frames until the condition holds; fails the test after `seconds` of game time.
    void RunUntil(const std::function<bool()>& condition, double seconds, const std::string& what) {
        const double end = engine->time() + seconds;
        while (!condition()) {
            ASSERT_LT(engine->time(), end) << "still waiting for " << what;
            Frames(1);
        }
    }
    // Runs frames until game time reaches `t` (the first frame at or after it).
    void RunTo(double t) {
        while (engine->time() < t - 1e-9) Frames(1);
    }

    bool Active(const std::string& name) const { return Object(name)->activeInHierarchy(); }
    bool SideButtonsShown() const { return Active("ExitButton") && Active("ReplayButton") && Active("UndoButton"); }
    bool SideButtonsHidden() const {
        return !Active("ExitButton") && !Active("ReplayButton") && !Active("UndoButton");
    }
    std::string LoopLabel() const { return Part<ui::Label>(Object("PlayInLoopButton")).text(); }

    ChalkSlateScript& Board() const { return Part<ChalkSlateScript>(Object("ChalkSlate")); }
    GameModeScript& Menu() const { return Part<GameModeScript>(Object("ModeMenu")); }

    int Events(const std::string& kind) const {
        int n = 0;
        for (const auto& e : engine->events())
            if (e["kind"] == kind) ++n;
        return n;
    }
};
