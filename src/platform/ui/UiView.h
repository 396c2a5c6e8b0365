#pragma once

namespace ui {

// What a UI camera shows of a screen, in UI units: 720 high, or higher where that would leave it
// narrower than 600 units (a portrait screen), so the widest panel still fits across. Every
// scene's UI camera and the adverts' follow this one rule, so a unit is the same size on all.
struct UiView {
    static constexpr float HEIGHT = 720.0f;
    static constexpr float MIN_WIDTH = 600.0f;  // the colour picker's panel and a margin

    float width = 0, height = 0;

    // Throws ArgumentError for a screen without pixels.
    static UiView For(int screenWidth, int screenHeight);
    bool portrait() const { return height > width; }
};

}  // namespace ui
