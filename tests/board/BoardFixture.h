#pragma once
#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "SlateFixture.h"
#include "board/ChalkSlateScript.h"
#include "menu/GameModeScript.h"
#include "platform/render/Offscreen.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

// The slate fixture with what the playback, duster and board-screen tests share.
class BoardFixture : public SlateFixture {
    render::Offscreen shots_;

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

    // How the strokes under `parent` show on the screen (a picture with them against one
    // without): their pixels, those outside `area` (a pixel of slack) or under one of the
    // active `controls`, and how wide they spread.
    struct StrokesSeen {
        int pixels = 0, outside = 0, underControl = 0, width = 0;
    };
    StrokesSeen SeeStrokes(const std::string& parent, const ui::ScreenRect& area,
                           const std::vector<std::string>& controls) {
        const render::Image with = shots_.Capture(*engine);
        Object(parent)->SetActive(false);
        const render::Image without = shots_.Capture(*engine);
        Object(parent)->SetActive(true);
        std::vector<ui::ScreenRect> boxes;
        for (const auto& name : controls)
            if (Object(name)->activeInHierarchy()) boxes.push_back(*Part<ui::BoxCollider>(Object(name)).ScreenBounds());
        const ui::ScreenRect slack{area.left - 1, area.top - 1, area.width + 2, area.height + 2};
        StrokesSeen seen;
        int minX = INT_MAX, maxX = -1;
        for (int y = 0; y < with.height; ++y)
            for (int x = 0; x < with.width; ++x) {
                if (with.At(x, y) == without.At(x, y)) continue;
                ++seen.pixels;
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                seen.outside += slack.Contains(cx, cy) ? 0 : 1;
                for (const auto& b : boxes) seen.underControl += b.Contains(cx, cy) ? 1 : 0;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        seen.width = maxX - minX + 1;
        return seen;
    }

    int Events(const std::string& kind) const {
        int n = 0;
        for (const auto& e : engine->events())
            if (e["kind"] == kind) ++n;
        return n;
    }
};
