#pragma once

namespace engine {
class Engine;
}

namespace app {
class ScriptRunner;

// Script commands over the kept drawings: "gallery", "open-drawing N", "draw-on" and
// "export png|replay FILE".
class DrawingCommands {
public:
    static void Register(engine::Engine& engine, ScriptRunner& runner);
};

}  // namespace app
