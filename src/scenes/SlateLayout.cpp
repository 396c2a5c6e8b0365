#include "scenes/SlateLayout.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/BoxCollider.h"
#include "shell/AdsController.h"

namespace scenes {
namespace {
void Cover(ui::Widget& widget, float width, float height) {
    widget.width(width);
    widget.height(height);
    if (auto* collider = widget.gameObject()->GetComponent<ui::BoxCollider>()) collider->size({width, height});
}
}  // namespace

void SlateLayout::Update() {
    auto& e = engine::Engine::Get();
    if (e.screenWidth() != screenWidth_ || e.screenHeight() != screenHeight_) Apply();
    PlaceTab();
}

void SlateLayout::PlaceTab() {
    auto* tab = menuTab.get();
    auto* m = menu.get();
    if (!tab || !m) return;
    const auto at = tab->localPosition();
    // Where the open tab's right edge lands: the panel slides in by OPEN_X, the tab sits at its left.
    const float openRight = view_.width / 2 + GameModeScript::OPEN_X + at.x + TAB_WIDTH / 2;
    const float bannerLeft = -AdsController::BANNER_STRIP_WIDTH / 2;
    const float bannerLow = view_.height / 2 - AdsController::BANNER_STRIP;
    const bool under = m->isOpen && openRight > bannerLeft;
    const float y = under ? bannerLow - SLOT / 2 : HEIGHT / 2 - SLOT / 2;
    if (at.y != y) tab->localPosition({at.x, y, at.z});
}

void SlateLayout::Apply() {
    auto& e = engine::Engine::Get();
    screenWidth_ = e.screenWidth();
    screenHeight_ = e.screenHeight();
    view_ = ViewFor(screenWidth_, screenHeight_);
    const float w = view_.width, h = view_.height;

    // Strokes keep their size beside the buttons: the drawing camera shows 2 world units over
    // a landscape view's height.
    if (auto* c = uiCamera.get()) c->orthographicSize(h / 2);
    if (auto* c = drawCamera.get()) c->orthographicSize(h / HEIGHT);
    if (auto* p = panel.get()) {
        p->width(w);
        p->height(h);
    }
    for (auto& sheet : sheets)
        if (auto* s = sheet.get()) Cover(*s, w, h);
    if (auto* p = page.get()) Cover(*p, w - 2 * BAND, h);

    // The bands' slots stay together in the middle of a view higher than they are.
    auto place = [](std::vector<engine::ObjectHandle>& band, float x) {
        for (size_t i = 0; i < band.size(); ++i)
            if (auto* o = band[i].get())
                o->localPosition({x, HEIGHT / 2 - SLOT / 2 - SLOT * static_cast<float>(i), 0});
    };
    place(leftBand, -w / 2 + BAND / 2);
    place(rightBand, w / 2 - BAND / 2);

    if (auto* m = menuAnchor.get()) m->localPosition({w / 2, 0, 0});
    if (auto* m = menuPanel.get()) Cover(*m, m->width(), h);
    if (auto* p = preview.get())
        p->localPosition({-w / 2 + BAND + PREVIEW / 2 + 10, h / 2 - PREVIEW / 2 - 10, 0});
    PlaceTab();
}

}  // namespace scenes
