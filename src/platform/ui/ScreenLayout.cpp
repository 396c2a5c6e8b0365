/*
 * Turns screen size, insets and the reserved strip into a set of rectangles in UI units. Update
 * compares the engine's values with those last applied and calls Apply on a difference; a change
 * to the reserve fields alone needs a direct call to Apply.
 */
#include "platform/ui/ScreenLayout.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace ui {

ScreenLayout::Frame ScreenLayout::FrameFor(int screenWidth, int screenHeight, engine::Insets insets,
                                           float reserveTop, float reserveWidth) {
    Frame f;
    f.view = UiView::For(screenWidth, screenHeight);
    f.screen = {-f.view.width / 2, -f.view.height / 2, f.view.width / 2, f.view.height / 2};
    // UiView::For has already thrown for a height of zero, so this division is reached only with a
    // positive one.
    const float units = f.view.height / static_cast<float>(screenHeight);
    f.safe = {f.screen.left + std::max(0.0f, insets.left) * units, f.screen.bottom + std::max(0.0f, insets.bottom) * units,
              f.screen.right - std::max(0.0f, insets.right) * units, f.screen.top - std::max(0.0f, insets.top) * units};
    // The banner sits on the safe area's top edge, below a notch.
    f.content = f.safe.BelowTop(reserveTop);
    // An advert wider than the view is cut to it: 728 in a view of 600 gives half = 300.
    const float half = reserveWidth > 0 ? std::min(reserveWidth, f.view.width) / 2 : f.view.width / 2;
    f.banner = {-half, f.safe.top - reserveTop, half, f.safe.top};
    return f;
}

void ScreenLayout::Update() {
    auto& e = engine::Engine::Get();
    if (e.screenWidth() != screenWidth_ || e.screenHeight() != screenHeight_ || e.safeAreaInsets() != insets_)
        Apply();
}

void ScreenLayout::Apply() {
    auto& e = engine::Engine::Get();
    screenWidth_ = e.screenWidth();
    screenHeight_ = e.screenHeight();
    insets_ = e.safeAreaInsets();
    frame_ = FrameFor(screenWidth_, screenHeight_, insets_, reserveTop, reserveWidth);
    // The orthographic size is half the height shown. Camera and frame_ are both set before
    // onLayout runs, so the callback finds them up to date.
    if (auto* c = camera.get()) c->orthographicSize(frame_.view.height / 2);
    if (onLayout) onLayout(frame_);
}

}  // namespace ui
