/*
 * Waits one frame in a coroutine, then hands over to SceneManager.
 */
#include "shell/LoadingSceneScript.h"

#include "shell/SceneManager.h"

void LoadingSceneScript::Start() { StartCoroutine(GoOn()); }

engine::Routine LoadingSceneScript::GoOn() {
    co_await engine::NextFrame{};  // one frame on screen
    SceneManager::ChangeSceneAsync();
}
