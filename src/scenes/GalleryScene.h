#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// The gallery scene: the kept drawings as big cards, a page of six at a time, and the viewer
// that shows one drawing full size, as it lay on the slate, with its buttons in the side bands.
class GalleryScene {
public:
    static constexpr const char* NAME = "GalleryScene";
    static constexpr int UI_LAYER = 5;

    static void Build(engine::Engine& engine);
};

void RegisterGalleryScene();

}  // namespace scenes
