#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// "LettersScene": letter tracing. The letters of the write catalogue, capital and small, each a
// dot set (Dot_1 .. Dot_N in writing order) laid out from the catalogue's stroke data for the
// screen it is built on; the star handler with its subscriber, the tracing screen with its
// buttons, and the letter grid.
class LettersScene {
public:
    static constexpr const char* NAME = "LettersScene";
    static constexpr const char* LOCKED_TILE = "Letter_Button_Locked";
    static constexpr int UI_LAYER = 5;
    // In UI units, pixels at 720 high.
    static constexpr float BUTTON = 190;        // previous and next
    static constexpr float SMALL_BUTTON = 150;  // home, grid, caps, dots
    static constexpr float SAY_BUTTON = 140;    // the letter and its word, as high
    static constexpr float WORD_BUTTON = 236;
    static constexpr float GRID_CELL = 150;

    static void Build(engine::Engine& engine);
    static void RegisterSprites();
};

void RegisterLettersScene();

}  // namespace scenes
