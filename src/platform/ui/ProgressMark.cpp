/*
 * Shows a plate with a dot and a line of text that follows a progress callback. Show builds it in
 * place of any earlier mark and stores the callback; Update then asks it once a frame, rewriting
 * the percentage, position and dot, and destroys the mark as soon as it has no value to give.
 */
#include "platform/ui/ProgressMark.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/Sprite.h"

namespace ui {
namespace {
// Over the scene and the adverts, under a notice (2900) and a dialog (3000).
constexpr int kDepth = 2850;
// White on near-black: over 15:1.
constexpr engine::Color kPlate{0.08f, 0.08f, 0.08f, 0.92f};
constexpr engine::Color kText{1, 1, 1, 1};
constexpr engine::Color kDot{1.0f, 0.78f, 0.2f, 1};
// Shared by the dot and the text offsets in Show, which keep the two apart.
constexpr float kDotSize = 34;

// Bottom centre of what `camera` shows, as the screen is now.
engine::Vec3 Place(const engine::Camera& camera) {
    auto at = camera.gameObject()->position();
    // Puts the lower edge of a full-size plate 20 units above the bottom of the view.
    at.y -= camera.orthographicSize() - ProgressMark::HEIGHT / 2 - 20;
    return at;
}

engine::Text Line(const engine::Text& what, double progress) {
    // Rounds to the nearest whole percent within 0 to 100: 0.456 gives 46, 1.7 gives 100.
    const int percent = static_cast<int>(std::lround(std::clamp(progress, 0.0, 1.0) * 100));
    return engine::Text::Fill(what, std::to_string(percent));
}
}  // namespace

ProgressMark* ProgressMark::Show(engine::Text what, Progress progress) {
    auto& e = engine::Engine::Get();
    if (auto* old = Current()) e.Destroy(old->gameObject());
    const int layer = ModalPanel::TopLayer();
    // Returns null where Notice::Show throws, so callers must check; the earlier mark is already
    // on its way out by then.
    if (layer < 0) return nullptr;
    const auto centre = Place(*engine::Camera::ForLayer(layer));
    ProgressMark* mark = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        auto* root = ModalPanel::Plate(OBJECT_NAME, layer, centre, {WIDTH, HEIGHT}, 8, kDepth, kPlate);
        auto* dot = e.Create("Dot", root);
        dot->layer(layer);
        // The dot's left edge is 28 in from the plate's, so it ends at 62; the text box starts at
        // 79 and stops 25 short of the right edge.
        dot->localPosition({-WIDTH / 2 + 28 + kDotSize / 2, 0, 0});
        auto* dotSprite = ModalPanel::AddSprite(dot, "Dot", kDotSize, kDotSize, kDepth + 1);
        dotSprite->color(kDot);
        auto* line = e.Create("Text", root);
        line->layer(layer);
        line->localPosition({kDotSize / 2 + 10, 0, 0});
        // Reads `what` and `progress` before they are moved into the mark below. A callback that
        // is already finished shows 100 here until the first Update.
        auto* label = ModalPanel::AddText(line, Line(what, progress ? progress().value_or(1) : 0), 38,
                                          WIDTH - kDotSize - 70, kDepth + 1);
        label->color(kText);
        mark = root->AddComponent<ProgressMark>();
        mark->what_ = std::move(what);
        mark->progress_ = std::move(progress);
        // Unowned pointers to parts under the same root; Update uses them every frame, so neither
        // may be removed before the mark.
        mark->label_ = label;
        mark->dot_ = dotSprite;
    }
    return mark;
}

ProgressMark* ProgressMark::Current() {
    auto* e = engine::Engine::Current();
    if (!e) return nullptr;
    ProgressMark* found = nullptr;
    e->ForEachObject([&](engine::GameObject* o) {
        if (!found && !o->IsDestroyed() && !o->IsDestroyRequested() && o->name() == OBJECT_NAME)
            found = o->GetComponent<ProgressMark>();
    });
    return found;
}

// Needs a mark built by Show, which sets `label_`.
const std::string& ProgressMark::text() const { return label_->text(); }

void ProgressMark::Update() {
    auto& e = engine::Engine::Get();
    // A mark without a callback counts as finished and goes at its first Update.
    const auto now = progress_ ? progress_() : std::nullopt;
    if (!now) {
        e.Destroy(gameObject());
        return;
    }
    // Filled from the stored `what_` each time, never from the label's already filled text.
    label_->text(Line(what_, *now));
    // A resized or turned screen moves the bottom.
    if (const auto* camera = engine::Camera::ForLayer(gameObject()->layer()))
        gameObject()->localPosition(Place(*camera));
    // A slow pulse, never gone: the mark reads as alive, not as blinking.
    auto c = dot_->color();
    // Alpha swings between 0.10 and 1.0, one round taking 2 pi / 4, about 1.57 on the engine's
    // clock.
    c.a = static_cast<float>(0.55 + 0.45 * std::cos(e.time() * 4.0));
    dot_->color(c);
}

}  // namespace ui
