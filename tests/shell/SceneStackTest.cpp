/*
 * Covers the scene manager's bookkeeping: a stack of scene names, a separate current scene, a list
 * of popups and attributes handed between scenes. The stack and the current scene are independent:
 * pushing and popping update both, while changing scenes sets only the current one. This state is
 * static, so the fixture resets it around each test.
 */
#include "ShellFixture.h"
#include "platform/engine/Errors.h"
#include "shell/SceneLoadAttributes.h"

using SceneStack = ShellFixture;
using Stack = std::vector<std::string>;

TEST_F(SceneStack, PopKeepsTheBottomEntry) {
    EXPECT_EQ(SceneManager::PopScene(), std::nullopt);
    EXPECT_EQ(SceneManager::_SceneStack, Stack{"PlayScene"});
    // A refused pop does not fill in the current scene, even though the stack holds "PlayScene".
    EXPECT_EQ(SceneManager::CurrentScene, std::nullopt);

    SceneManager::PushScene("A");
    SceneManager::PushScene("B");
    EXPECT_EQ(SceneManager::CurrentScene, "B");
    // Returns the entry uncovered, not the one removed: PlayScene, A, B loses B and gives "A".
    EXPECT_EQ(SceneManager::PopScene(true), "A");
    EXPECT_EQ(SceneManager::CurrentScene, "A");
    EXPECT_EQ(SceneManager::PopScene(), "PlayScene");
    EXPECT_EQ(SceneManager::PopScene(), std::nullopt);
    EXPECT_EQ(SceneManager::CurrentScene, "PlayScene");
    EXPECT_EQ(SceneManager::_SceneStack, Stack{"PlayScene"});
}

TEST_F(SceneStack, PopToANameOnTheStackOrNothing) {
    for (const char* s : {"A", "B", "C"}) SceneManager::PushScene(s);
    SceneManager::PopSceneTo("Missing");
    EXPECT_EQ(SceneManager::_SceneStack, (Stack{"PlayScene", "A", "B", "C"}));
    EXPECT_EQ(SceneManager::CurrentScene, "C");
    SceneManager::PopSceneTo("A");
    EXPECT_EQ(SceneManager::_SceneStack, (Stack{"PlayScene", "A"}));
    EXPECT_EQ(SceneManager::CurrentScene, "A");
    SceneManager::PopSceneTo("A");  // already on top
    EXPECT_EQ(SceneManager::_SceneStack, (Stack{"PlayScene", "A"}));
}

TEST_F(SceneStack, PopupsComeBackNewestFirst) {
    EXPECT_EQ(SceneManager::CancelPopup(), std::nullopt);
    SceneManager::AddPopup("Exit");
    SceneManager::AddPopup("Picker");
    EXPECT_EQ(SceneManager::CancelPopup(), "Picker");
    EXPECT_EQ(SceneManager::CancelPopup(), "Exit");
    EXPECT_EQ(SceneManager::CancelPopup(), std::nullopt);
}

TEST_F(SceneStack, ChangingScenesLeavesTheStackAlone) {
    // Set before three scene changes and read back at the end, where any_cast<int> would throw if
    // the stored type had changed.
    SceneManager::SceneAttributes[SceneLoadAttributes::MOVIE_TYPE] = 2;
    Open("PlayScene");
    SceneManager::ChangeScene("ModeScene");  // records only
    Frames(1);
    EXPECT_EQ(world->sceneName(), "PlayScene");
    EXPECT_EQ(SceneManager::CurrentScene, "ModeScene");

    SceneManager::ChangeScene("ModeScene", false);
    Frames(1);
    EXPECT_EQ(world->sceneName(), "ModeScene");

    SceneManager::ChangeScene("PlayScene", true);
    Frames(1);
    EXPECT_EQ(world->sceneName(), "LoadingScene");
    Frames(3);
    EXPECT_EQ(world->sceneName(), "PlayScene");
    EXPECT_EQ(SceneManager::_SceneStack, Stack{"PlayScene"});
    EXPECT_EQ(std::any_cast<int>(SceneManager::SceneAttributes.at("MovieType")), 2);
}

TEST_F(SceneStack, GoingOnWithoutATargetOrToAnUnknownSceneFails) {
    // After the fixture's reset there is no current scene to go on to.
    EXPECT_THROW(SceneManager::ChangeSceneAsync(), engine::InvalidOperationError);
    EXPECT_THROW(SceneManager::ChangeScene("NoSuchScene", false), engine::KeyNotFoundError);
    // The name is recorded before the lookup fails, so it stays behind after the exception.
    EXPECT_EQ(SceneManager::CurrentScene, "NoSuchScene");
}
