#include "shell/GameManager.h"

#include <string>

#include "platform/engine/Engine.h"

void GameManager::Awake() { engine::Engine::Get().DontDestroyOnLoad(gameObject()); }

void GameManager::OnApplicationPause(bool paused) {
    // A debug-log line: the debug log discards it.
    const std::string line = paused ? "Application paused" : "Application unpaused";
    static_cast<void>(line);
}
