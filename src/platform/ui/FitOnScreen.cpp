/*
 * Takes the smallest of 1 and the two ratios of room to size: a 600 x 400 box in an 824 x 324 view
 * with margin 24 gives min(1, 800/600, 300/400) = 0.75.
 */
#include "platform/ui/FitOnScreen.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/ScreenCover.h"

namespace ui {

void FitOnScreen::Fit() {
    const auto view = ScreenCover::ViewSize(gameObject()->layer());
    if (view.x <= 0 || size.x <= 0 || size.y <= 0) return;
    const float scale = std::min({1.0f, (view.x - margin) / size.x, (view.y - margin) / size.y});
    if (gameObject()->localScale().x != scale || gameObject()->localScale().y != scale)
        gameObject()->localScale({scale, scale, 1});
}

}  // namespace ui
