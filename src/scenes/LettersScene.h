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
    static constexpr int UI_LAYER = 5;
    static constexpr float BUTTON = 200;       // the big buttons, in UI units (pixels at 720 high)
    static constexpr float SMALL_BUTTON = 150; // home and grid
    static constexpr float GRID_CELL = 150;

    static void Build(engine::Engine& engine);
    static void RegisterSprites();
};

void RegisterLettersScene();

}  // namespace scenes
