/*
 * Show replaces any current notice with a new plate on the top layer and stamps it with an end
 * time; Update destroys it once the engine's clock gets there. No pointer to the notice is kept:
 * Current finds it by searching the engine's objects.
 */
#include "platform/ui/Notice.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/Sprite.h"

namespace ui {
namespace {
// Above the scene and the adverts, below a dialog (3000), which is the thing to answer.
constexpr int kDepth = 2900;
// White on near-black: over 15:1.
constexpr engine::Color kPlate{0.08f, 0.08f, 0.08f, 0.92f};
constexpr engine::Color kText{1, 1, 1, 1};

}  // namespace

Notice* Notice::Show(engine::Text text, double seconds) {
    auto& e = engine::Engine::Get();
    // Happens before the camera check, so the old notice goes even when Show then throws.
    if (auto* old = Current()) e.Destroy(old->gameObject());
    const int layer = ModalPanel::TopLayer();
    if (layer < 0) throw engine::InvalidOperationError("cannot show a notice: no camera draws on the screen");
    const auto* camera = engine::Camera::ForLayer(layer);
    auto center = camera->gameObject()->position();
    // With an orthographicSize of 500 the plate's centre lies 360 below the camera's.
    center.y -= camera->orthographicSize() * 0.72f;
    Notice* notice = nullptr;
    {
        engine::Engine::BuildScope scope(e);
        auto* root = ModalPanel::Plate(OBJECT_NAME, layer, center, {WIDTH, HEIGHT}, 24, kDepth, kPlate);
        auto* line = e.Create("Text", root);
        line->layer(layer);
        notice = root->AddComponent<Notice>();
        // Must come before the move of `text` below.
        notice->text_ = text.source;
        ModalPanel::AddText(line, std::move(text), 34, WIDTH - 60, kDepth + 1)->color(kText);
        notice->until_ = e.time() + seconds;
    }
    return notice;
}

Notice* Notice::Current() {
    auto* e = engine::Engine::Current();
    if (!e) return nullptr;
    Notice* found = nullptr;
    e->ForEachObject([&](engine::GameObject* o) {
        // Skips a notice already asked to go, so a replaced one is not found again.
        if (!found && !o->IsDestroyed() && !o->IsDestroyRequested() && o->name() == OBJECT_NAME) found = o->GetComponent<Notice>();
    });
    return found;
}

void Notice::Update() {
    auto& e = engine::Engine::Get();
    // A `seconds` of zero or less ends the notice at its first Update.
    if (e.time() >= until_) e.Destroy(gameObject());
}

}  // namespace ui
