#include "shell/GameManager.h"

#include "platform/engine/Engine.h"
#include "util/Util.h"

void GameManager::Awake() { engine::Engine::Get().DontDestroyOnLoad(gameObject()); }

void GameManager::OnApplicationPause(bool paused) {
    Util::Log(paused ? "Application paused" : "Application unpaused");
}
