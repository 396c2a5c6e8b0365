#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// "TracingTestScene": a letter-tracing view. Every letter is a set of tappable dots; a tapped
// dot is collected once and posts PLAY, and the scene shows its first capital letter when it
// starts. The star rating handler and its subscriber controller sit on "TracingView".
class TracingScene {
public:
    static constexpr const char* NAME = "TracingTestScene";
    static constexpr int UI_LAYER = 5;
    static constexpr int LETTERS = 26;
    static constexpr int CAPITAL_DOTS = 8;
    static constexpr int SMALL_DOTS = 6;

    static void Build(engine::Engine& engine);
    // The star burst "FX/FX_Prefabs/fx_stars": a particle system sorted above the stars.
    static void RegisterStarsTemplate();
    static void RegisterSprites();
};

// Registers the scene builder, the star burst template and the sprites.
void RegisterTracingScene();

}  // namespace scenes
