#pragma once

namespace engine {
class Engine;
}

namespace scenes {

// The shell's scenes: the home screen "ModeScene" (the slate, letters and gallery cards and the
// sound button) and the go-between "LoadingScene". Their names live in shell/ShellScenes.h,
// where the screens that load them can reach them.
class HomeScenes {
public:
    static void BuildModeScene(engine::Engine& engine);
    static void BuildLoadingScene(engine::Engine& engine);
};

// Registers both scenes by name; the program calls it once at start.
void RegisterHomeScenes();

}  // namespace scenes
