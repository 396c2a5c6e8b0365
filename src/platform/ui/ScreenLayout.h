#pragma once
#include <functional>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiView.h"

namespace ui {

// Lays a screen out for the screen it is on, and again whenever the screen changes size, turns
// or changes its safe insets: keeps its UI camera at the view of the one rule and hands
// `onLayout` the view, what the platform leaves of it and what is left below the top strip.
class ScreenLayout : public engine::Component {
public:
    struct Frame {
        UiView view;
        Rect screen;   // the whole view, origin at its centre
        Rect safe;     // less the platform's insets
        Rect content;  // less the top strip as well
        Rect banner;   // the part of the top strip its advert covers
    };

    engine::Handle<engine::Camera> camera;
    // UI units kept clear along the top (the banner advert) for everything but corner buttons.
    float reserveTop = 0;
    float reserveWidth = 0;  // how wide that advert is, centred; 0 for the whole width
    std::function<void(const Frame&)> onLayout;

    // Lays out for the engine's screen now.
    void Apply();
    const Frame& frame() const { return frame_; }
    // The frame of a screen of that many pixels with those insets.
    static Frame FrameFor(int screenWidth, int screenHeight, engine::Insets insets, float reserveTop,
                          float reserveWidth = 0);

protected:
    void Update() override;

private:
    int screenWidth_ = 0, screenHeight_ = 0;
    engine::Insets insets_;
    Frame frame_;
};

}  // namespace ui
