#pragma once
#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Bookkeeping of navigation: the current scene, the visited scenes and the open popups.
// Only the loading operations load anything; showing scenes and popups is the callers' part.
class SceneManager {
public:
    static inline const std::string LOADING_SCENE = "LoadingScene";

    static inline std::optional<std::string> CurrentScene;
    static inline std::map<std::string, std::any> SceneAttributes;
    // Stacks with their top at the back.
    static inline std::vector<std::string> _SceneStack{"PlayScene"};
    static inline std::vector<std::string> _PopupStack;

    static void PushScene(const std::string& sceneName);
    // Keeps the bottom entry: with fewer than two names it returns none and changes nothing.
    static std::optional<std::string> PopScene(bool showLoading = false);
    static void PopSceneTo(const std::string& sceneName);
    static void ChangeScene(const std::string& sceneName);
    static void ChangeScene(const std::string& sceneName, bool byloadingScene);
    // Goes on to CurrentScene; what the loading scene calls once it is shown.
    static void ChangeSceneAsync();
    static void AddPopup(const std::string& Popup);
    static std::optional<std::string> CancelPopup();

    // Back to the state of a fresh launch.
    static void ResetForTesting();
};
