#pragma once
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widget.h"

namespace ui {

// The tappable box of an object, in its local units; disabling it makes the object untappable.
class BoxCollider : public engine::Component {
public:
    // Taps need a collider, so the first one brings the event system into the frame.
    BoxCollider() { EventSystem::Install(); }
    engine::Vec2 size() const { return size_; }
    void size(engine::Vec2 v) { size_ = v; }
    engine::Vec2 center() const { return center_; }
    void center(engine::Vec2 v) { center_ = v; }
    std::optional<ScreenRect> ScreenBounds() const { return Widget::BoundsOf(*this, center_, size_); }
    // A touch that lands here first is the UI's alone: the game does not see it (a banner over
    // the slate, a full-screen advert).
    bool swallowsTouches() const { return swallowsTouches_; }
    void swallowsTouches(bool v) { swallowsTouches_ = v; }

private:
    engine::Vec2 size_{100, 100};
    engine::Vec2 center_{0, 0};
    bool swallowsTouches_ = false;
};

}  // namespace ui
