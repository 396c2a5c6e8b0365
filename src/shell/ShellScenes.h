#pragma once

namespace engine {
class Engine;
}

// The shell's own scenes: the home screen "ModeScene" and the go-between "LoadingScene".
class ShellScenes {
public:
    static constexpr const char* MODE_SCENE = "ModeScene";
    static constexpr const char* LOADING_SCENE = "LoadingScene";
    static constexpr const char* GALLERY_SCENE = "GalleryScene";
    static constexpr int UI_LAYER = 5;

    static void BuildModeScene(engine::Engine& engine);
    static void BuildLoadingScene(engine::Engine& engine);
};
