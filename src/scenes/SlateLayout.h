#pragma once
#include <vector>

#include "menu/GameModeScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiView.h"
#include "platform/ui/Widget.h"

namespace scenes {

// Lays the slate screen out for the screen it is on, and again whenever the screen changes
// size or turns: the buttons keep their size in the side bands, the slate takes what is left.
// The view follows the UI's one rule (ui::UiView).
class SlateLayout : public engine::Component {
public:
    static constexpr float HEIGHT = ui::UiView::HEIGHT;  // view height of a landscape screen, in UI units
    static constexpr float BAND = 95.0f;        // side bands that hold the palette and the buttons
    static constexpr float SLOT = HEIGHT / 11;  // 11 items down each band
    static constexpr float PREVIEW = 160.0f;    // the preview's side
    static constexpr float TAB_WIDTH = 76.0f;   // the menu's tab

    using View = ui::UiView;
    static View ViewFor(int screenWidth, int screenHeight) { return ui::UiView::For(screenWidth, screenHeight); }

    engine::Handle<engine::Camera> uiCamera, drawCamera;
    engine::Handle<ui::Panel> panel;
    // Cover the whole view (with their colliders, where they have one).
    std::vector<engine::Handle<ui::Widget>> sheets;
    // Covers the view between the bands.
    engine::Handle<ui::Widget> page;
    // Top to bottom down each band; an empty handle keeps its slot free.
    std::vector<engine::ObjectHandle> leftBand, rightBand;
    // The mode menu's anchor at the right edge, and its panel as high as the view.
    engine::ObjectHandle menuAnchor;
    engine::Handle<ui::Widget> menuPanel;
    engine::ObjectHandle preview;  // at the top left of the drawing area
    // The menu's tab, in the top slot of the right band; while the menu is open on a narrow
    // view it would meet the banner advert, and steps down below it.
    engine::Handle<GameModeScript> menu;
    engine::ObjectHandle menuTab;

    // Places everything for the engine's current screen.
    void Apply();
    View view() const { return view_; }

protected:
    void Update() override;

private:
    void PlaceTab();
    int screenWidth_ = 0, screenHeight_ = 0;
    View view_{0, 0};
};

}  // namespace scenes
