/*
 * Checks that a frame's signature changes when something visible does and holds still otherwise.
 * One small scene is built and run for a frame, and a base signature is taken from it. A table of
 * small edits is then applied to that same scene, and after each edit the new signature must
 * differ from the one before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/render/FrameSignature.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

TEST(FrameSignature, ChangesWithEverythingAFrameShowsAndOnlyThen) {
    engine::Engine e(std::make_unique<headless::HeadlessBackend>());
    ui::Sprite* sprite;
    ui::Label* label;
    engine::LineRenderer* line;
    engine::GameObject* hidden;
    {
        engine::Engine::BuildScope scope(e);
        e.Create("Cam")->AddComponent<engine::Camera>()->orthographicSize(360);
        sprite = e.Create("Sprite")->AddComponent<ui::Sprite>();
        label = e.Create("Label")->AddComponent<ui::Label>();
        line = e.Create("Stroke")->AddComponent<engine::LineRenderer>();
        hidden = e.Create("Hidden");
        hidden->SetActive(false);
    }
    e.RunFrame();

    auto base = render::FrameSignature::Of(e);
    EXPECT_EQ(render::FrameSignature::Of(e), base) << "nothing changed";
    hidden->localPosition({9, 9, 0});
    EXPECT_EQ(render::FrameSignature::Of(e), base) << "an inactive object shows nothing";

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"sprite name", [&] { sprite->spriteName("Crayon_Red"); }},
        {"tint", [&] { sprite->color({1, 0, 0, 1}); }},
        {"alpha", [&] { sprite->alpha(0.5f); }},
        {"label text", [&] { label->text("Play"); }},
        {"position", [&] { label->gameObject()->localPosition({1, 0, 0}); }},
        {"scale", [&] { sprite->gameObject()->localScale({1.2f, 1.2f, 1}); }},
        {"a stroke point", [&] {
             // The count goes first, so that point 0 exists by the time it is set.
             line->positionCount(1);
             line->SetPosition(0, {0.1f, 0, 0});
         }},
        {"shown", [&] { hidden->SetActive(true); }},
        {"hidden", [&] { sprite->gameObject()->SetActive(false); }},
    };
    // The edits add up and their order matters: the sprite is renamed, tinted, faded and scaled
    // before the last entry hides it. Moving base along keeps each comparison to a single edit.
    for (const auto& [what, change] : changes) {
        change();
        const auto next = render::FrameSignature::Of(e);
        EXPECT_NE(next, base) << what;
        base = next;
    }
}
