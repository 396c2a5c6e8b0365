#pragma once
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace scenes {

// The slate scene "PlayScene": the start-up objects, the slate panel with the notebook pages,
// the board screen, the stroke canvas with its palette and buttons, the duster, the preview,
// the colour picker, the mode menu and the exit panel, laid out for the screen it is built on.
class SlateScene {
public:
    static constexpr const char* NAME = "PlayScene";
    // The layer of every UI object; strokes stay on layer 0 with the drawing camera.
    static constexpr int UI_LAYER = 5;

    static void Build(engine::Engine& engine);
    // Pixel sizes of the sprites the scene names.
    static void RegisterSprites();
    // The pictures its first frame shows (painted while the window opens).
    static std::vector<std::string> StartArt();
};

// Registers the scene builder and its sprites, and the shell's templates and scenes the scene
// relies on; the program calls it once at start.
void RegisterSlateScene();

}  // namespace scenes
