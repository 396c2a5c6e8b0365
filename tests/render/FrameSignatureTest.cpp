/*
 * Builds a small scene, then changes one shown property at a time and compares signatures. Each
 * change must give a value different from the one before it, and signing again with nothing
 * changed must give the same value. The whole sequence runs twice on a new engine: once computing
 * each signature from the engine alone, once through a single object that lives across all the
 * signings.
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

// Once from scratch each frame, once kept from frame to frame (as the window keeps it), where
// a holder of lines alone stands for its subtree by its change count.
TEST(FrameSignature, ChangesWithEverythingAFrameShowsAndOnlyThen) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "from scratch");
        engine::Engine e(std::make_unique<headless::HeadlessBackend>());
        render::FrameSignature signature;
        auto sign = [&] { return kept ? signature.Next(e) : render::FrameSignature::Of(e); };
        ui::Sprite* sprite;
        ui::Label* label;
        engine::LineRenderer* line;
        engine::LineRenderer* held;
        engine::GameObject* hidden;
        {
            engine::Engine::BuildScope scope(e);
            e.Create("Cam")->AddComponent<engine::Camera>()->orthographicSize(360);
            auto* board = e.Create("Board");
            sprite = e.Create("Sprite", board)->AddComponent<ui::Sprite>();
            label = e.Create("Label", board)->AddComponent<ui::Label>();
            line = e.Create("Stroke")->AddComponent<engine::LineRenderer>();
            auto* lines = e.Create("Lines");
            // Two levels below Lines, with Group between, so a change here has to reach the
            // signature through more than a direct parent. The holder case climbs the same two
            // parents to move Lines itself.
            held = e.Create("Held", e.Create("Group", lines))->AddComponent<engine::LineRenderer>();
            e.Create("Other", lines)->AddComponent<engine::LineRenderer>();
            hidden = e.Create("Hidden");
            hidden->SetActive(false);
        }
        // The only frame a pass runs: later changes are signed without another one, so they must
        // show as soon as they are set.
        e.RunFrame();

        auto base = sign();
        EXPECT_EQ(sign(), base) << "nothing changed";
        hidden->localPosition({9, 9, 0});
        EXPECT_EQ(sign(), base) << "an inactive object shows nothing";

        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"sprite name", [&] { sprite->spriteName("Crayon_Red"); }},
            {"tint",
             [&] {
                 sprite->color({1, 0, 0, 1});
             }},
            {"alpha", [&] { sprite->alpha(0.5f); }},
            {"label text", [&] { label->text("Play"); }},
            {"position",
             [&] {
                 label->gameObject()->localPosition({1, 0, 0});
             }},
            {"scale",
             [&] {
                 sprite->gameObject()->localScale({1.2f, 1.2f, 1});
             }},
            {"a stroke point",
             [&] {
                 line->positionCount(1);
                 line->SetPosition(0, {0.1f, 0, 0});
             }},
            {"a held stroke's point", [&] { held->positionCount(2); }},
            {"a held stroke's colour",
             [&] {
                 held->endColor({0, 1, 0, 1});
             }},
            {"the holder moved",
             [&] {
                 held->gameObject()->parent()->parent()->localPosition({0, 2, 0});
             }},
            {"shown", [&] { hidden->SetActive(true); }},
            {"hidden", [&] { sprite->gameObject()->SetActive(false); }},
        };
        // Changes pile up, and base moves on after each, so a case is compared with the state just
        // before it. Order matters: the sprite is switched off last, since its name, tint, alpha
        // and scale would no longer show once it is inactive.
        for (const auto& [what, change] : changes) {
            change();
            const auto next = sign();
            EXPECT_NE(next, base) << what;
            EXPECT_EQ(sign(), next) << what << ", then nothing";
            base = next;
        }
    }
}
