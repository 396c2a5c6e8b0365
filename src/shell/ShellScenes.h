#pragma once

// The names of the shell's scenes, which screens of every layer load: the home screen
// "ModeScene", the go-between "LoadingScene" and the gallery. Their builders are in scenes/.
class ShellScenes {
public:
    static constexpr const char* MODE_SCENE = "ModeScene";
    static constexpr const char* LOADING_SCENE = "LoadingScene";
    static constexpr const char* GALLERY_SCENE = "GalleryScene";
    static constexpr int UI_LAYER = 5;
};
