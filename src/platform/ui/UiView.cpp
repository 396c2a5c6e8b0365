/*
 * Derives the view's size from the screen's aspect ratio, fixing the height on wide screens and
 * the width on narrow ones.
 */
#include "platform/ui/UiView.h"

#include <string>

#include "platform/engine/Errors.h"

namespace ui {

UiView UiView::For(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0)
        throw engine::ArgumentError("cannot lay out a screen of " + std::to_string(screenWidth) + "x" +
                                    std::to_string(screenHeight));
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // 1920x1080 gives 1280x720; 600x1200 would be only 360 wide, so it gets 600x1200.
    if (HEIGHT * aspect >= MIN_WIDTH) return {HEIGHT * aspect, HEIGHT};
    return {MIN_WIDTH, MIN_WIDTH / aspect};
}

}  // namespace ui
