/*
 * Tracks navigation in static state shared by all callers. ChangeScene with a loading flag stores
 * the target in CurrentScene and may load the loading scene instead; ChangeSceneAsync then loads
 * the stored target. The stack operations only change names and load nothing.
 */
#include "shell/SceneManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"

void SceneManager::PushScene(const std::string& sceneName) {
    _SceneStack.push_back(sceneName);
    CurrentScene = sceneName;
}

std::optional<std::string> SceneManager::PopScene(bool) {
    if (_SceneStack.size() < 2) return std::nullopt;
    _SceneStack.pop_back();
    CurrentScene = _SceneStack.back();
    return CurrentScene;
}

void SceneManager::PopSceneTo(const std::string& sceneName) {
    // An unknown name leaves everything unchanged, and the check keeps the loop from emptying the
    // stack. With duplicates the topmost one wins: A, B, A, C popped to A leaves A, B, A.
    if (std::find(_SceneStack.begin(), _SceneStack.end(), sceneName) == _SceneStack.end()) return;
    while (_SceneStack.back() != sceneName) _SceneStack.pop_back();
    CurrentScene = sceneName;
}

void SceneManager::ChangeScene(const std::string& sceneName) { CurrentScene = sceneName; }

void SceneManager::ChangeScene(const std::string& sceneName, bool byloadingScene) {
    CurrentScene = sceneName;
    engine::Engine::Get().LoadScene(byloadingScene ? LOADING_SCENE : sceneName);
}

void SceneManager::ChangeSceneAsync() {
    if (!CurrentScene) throw engine::InvalidOperationError("ChangeSceneAsync: no target scene was set");
    engine::Engine::Get().LoadScene(*CurrentScene);
}

void SceneManager::AddPopup(const std::string& Popup) { _PopupStack.push_back(Popup); }

std::optional<std::string> SceneManager::CancelPopup() {
    if (_PopupStack.empty()) return std::nullopt;
    auto top = _PopupStack.back();
    _PopupStack.pop_back();
    return top;
}

void SceneManager::ResetForTesting() {
    CurrentScene.reset();
    SceneAttributes.clear();
    // Must match the initial value in the class.
    _SceneStack = {"PlayScene"};
    _PopupStack.clear();
}
