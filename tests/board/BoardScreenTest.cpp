/*
 * Drives the slate's screen inside the test process: taps, strokes and key presses go in through
 * the fixture, and the tests then read the live objects, the shared settings and the engine's
 * event log. The log keeps growing during a test, so sounds and dialogs are compared as counts and
 * music as a full sequence. The subjects are the back key, the quit question, the exit panel, the
 * finger preview, the music and the table items. Tests that go on to the home scene must wait
 * until it is loaded before they look up its objects.
 */
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/engine/AudioSource.h"
#include "platform/services/Dialogs.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Widget.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/Toggle.h"

// Adds readers for the preview camera, the music log and the number of live objects; none of them
// changes the app.
class BoardScreen : public BoardFixture {
protected:
    engine::Vec3 MiniCamera() const { return Object("MiniCamera")->localPosition(); }
    // Gives the music actions in the order they were logged, so a test can see a restart that
    // isPlaying() alone would not show.
    std::vector<std::string> Music() const {
        std::vector<std::string> out;
        for (const auto& e : engine->events())
            if (e["kind"] == "music") out.push_back(e["action"].text());
        return out;
    }
    int Count(const std::string& name) const {
        int n = 0;
        engine->ForEachObject([&](engine::GameObject* o) {
            // An object marked for destruction may still be visited, so counting it would report a
            // duplicate that is already on its way out.
            if (o->name() == name && !o->IsDestroyRequested()) ++n;
        });
        return n;
    }
};

// The back key undoes one layer for each press and asks to quit only when nothing is left open, so
// the count of dialog events must stay 0 through the first two parts.
TEST_F(BoardScreen, BackKeyClosesTheMenuThenHidesThePickerThenAsksToQuit) {
    // Menu open: the back key closes it, with the tap sound.
    Tap("OpenButton");
    ASSERT_TRUE(Menu().isOpen);
    int sounds = TapSounds();
    BackKey();
    EXPECT_FALSE(Menu().isOpen);
    EXPECT_FALSE(Settings::get().isPauseScreenOpen);
    EXPECT_EQ(TapSounds(), sounds + 1);
    EXPECT_EQ(Events("dialog"), 0);

    // Picker shown: hidden silently, its callback not called.
    Frames(20);
    Tap("EditButton");
    ASSERT_TRUE(Active("ChooseColorPanel"));
    bool called = false;
    Picker()._CallBack = [&](bool) { called = true; };
    sounds = TapSounds();
    BackKey();
    EXPECT_FALSE(Active("ChooseColorPanel"));
    EXPECT_EQ(TapSounds(), sounds);
    EXPECT_FALSE(called);
    EXPECT_EQ(Events("dialog"), 0);

    // Otherwise the quit question; "No" leaves the app running.
    BackKey();
    ASSERT_EQ(Events("dialog"), 1);
    const auto& dialog = engine->events().back();
    EXPECT_EQ(dialog["title"], "Quit");
    EXPECT_EQ(dialog["message"], "Do you want to quit the game?");
    EXPECT_EQ(dialog["buttons"], (engine::EventValue::Texts{"Yes", "No"}));
    ASSERT_NE(ui::AlertDialog::Open(), nullptr) << "the app's own dialog, not the platform's";
    // Two kinds of dialog exist: ui::AlertDialog is drawn from the app's own objects, openAlert()
    // is the backend's native one. Just one of them may be open.
    EXPECT_EQ(backend->openAlert(), nullptr);
    Tap("DialogNoButton");
    Frames(1);
    EXPECT_FALSE(engine->quitRequested());
    EXPECT_EQ(ui::AlertDialog::Open(), nullptr);

    BackKey();
    Tap("DialogYesButton");
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(Events("quit"), 1);
}

TEST_F(BoardScreen, TheOpenQuitQuestionTakesEveryTouchAndKey) {
    BackKey();
    ASSERT_NE(ui::AlertDialog::Open(), nullptr);
    Stroke(3);
    EXPECT_TRUE(Canvas().strokePoints().empty()) << "a drag under the dialog draws nothing";
    Tap("ExitButton");
    EXPECT_EQ(Events("dialog"), 1);
    EXPECT_FALSE(Active("Exit_Panel_p3")) << "a button under the dialog is not pressed";

    // A second back press closes it as "No" instead of asking again.
    BackKey();
    EXPECT_EQ(Events("dialog"), 1);
    Frames(1);
    EXPECT_EQ(ui::AlertDialog::Open(), nullptr);
    EXPECT_FALSE(engine->quitRequested());
    Stroke(3);
    // strokePoints() holds one entry for a stroke and not for a point: the three points drawn here
    // leave a size of 1.
    EXPECT_EQ(Canvas().strokePoints().size(), 1u) << "drawing goes on once it is closed";

    // Enter is "Yes".
    BackKey();
    engine::InputEvent enter;
    enter.type = engine::InputEvent::Type::KeyDown;
    enter.key = engine::Key::Enter;
    backend->Push(enter);
    Frames(1);
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(BoardScreen, ANativeQuestionThatCannotShowFallsBackToTheAppsOwn) {
    // The choice is global to the process, so the destructor of Restore sets it back even when an
    // ASSERT leaves the test early; otherwise later tests could get native dialogs.
    services::Dialogs::UseNative(true);
    struct Restore {
        ~Restore() { services::Dialogs::UseNative(false); }
    } restore;

    BackKey();
    ASSERT_NE(backend->openAlert(), nullptr) << "the native dialog where one is chosen";
    EXPECT_EQ(ui::AlertDialog::Open(), nullptr);
    BackKey();
    EXPECT_EQ(Events("dialog"), 1) << "no second question while the native one waits";
    backend->AnswerAlert("No");
    Frames(1);
    EXPECT_FALSE(engine->quitRequested());

    // From here the backend refuses native alerts. The same back press must then end in the app's
    // own dialog, so the question is not lost.
    backend->FailAlerts("No message system available");
    BackKey();
    ASSERT_NE(ui::AlertDialog::Open(), nullptr);
    Tap("DialogYesButton");
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(BoardScreen, BackUndoesTheTopMostThingAndOnlyThenAsksToQuit) {
    Tap("HomeButton");
    ASSERT_TRUE(Active("Exit_Panel_p3"));
    int sounds = TapSounds();
    BackKey();
    EXPECT_FALSE(Active("Exit_Panel_p3")) << "back answers the exit panel \"No\"";
    // Back has the same effect as NoExitButton: it closes the panel and also turns drawing on
    // again.
    EXPECT_TRUE(Board().isDrawEnable);
    EXPECT_EQ(TapSounds(), sounds + 1);
    EXPECT_EQ(Events("dialog"), 0);
    BackKey();
    EXPECT_EQ(Events("dialog"), 1);
}

TEST_F(BoardScreen, TheExitPanelDimsTheSlateButItsQuestionIsOpaque) {
    Tap("HomeButton");
    // Backdrop and box are checked apart: if the box took on the backdrop's alpha it would be
    // drawn at 0.6 and the slate would shine through the question.
    EXPECT_FLOAT_EQ(Part<ui::Widget>(Object("Exit_Backdrop")).FinalAlpha(), 0.6f);
    EXPECT_FLOAT_EQ(Part<ui::Sprite>(Object("ExitBox")).FinalAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Part<ui::Label>(Object("ExitBox")).FinalAlpha(), 1.0f);
}

TEST_F(BoardScreen, PreviewFollowsTheFingerInsideItsBox) {
    auto& preview = Part<ui::TextureWidget>(Object("Tex_MiniMap"));
    ASSERT_NE(preview.mainTexture(), nullptr);
    EXPECT_EQ(preview.mainTexture()->name, "MiniMap");
    EXPECT_FALSE(Active("Tex_MiniMap"));

    const float h = 360;  // half the panel height
    Down(Screen(0, 0));
    Move(Screen(100, 50));
    EXPECT_TRUE(Active("Tex_MiniMap"));
    EXPECT_EQ(MiniCamera(), (engine::Vec3{100, 50, -5}));
    // With h at 360 the camera follows up to y = 250 (360 - 110) and down to y = -340 (360 - 20,
    // negated), both limits included. So 245, -340 and 250 move it, while 255 and -345 do not.
    struct Case {
        float y;
        bool moves;
    } cases[] = {
        {h - 115, true},       // upper half: 110 inside the top edge
        {h - 105, false},
        {-(h - 20), true},     // lower half: 20 inside the bottom edge
        {-(h - 15), false},
        {h - 110, true},       // a point on a limit is inside
    };
    float x = 100;
    for (const auto& c : cases) {
        const engine::Vec3 before = MiniCamera();
        // x changes at each step, so a camera held at a limit must keep both coordinates: at (106,
        // 255) it stays at (103, 245).
        x += 3;
        Move(Screen(x, c.y));
        EXPECT_TRUE(Active("Tex_MiniMap")) << c.y;
        if (c.moves)
            EXPECT_EQ(MiniCamera(), (engine::Vec3{x, c.y, -5})) << c.y;
        else
            EXPECT_EQ(MiniCamera(), before) << c.y;
    }
    // Hidden at the latest one frame after the stroke ends.
    Up(Screen(x, 0));
    Frames(1);
    EXPECT_FALSE(Active("Tex_MiniMap"));

    // While the menu is open neither the preview nor the camera change.
    Down(Screen(0, 0));
    Move(Screen(20, 20));
    ASSERT_TRUE(Active("Tex_MiniMap"));
    // The flag is set directly, with no tap on the menu button, so the stroke that is already
    // under way goes on while the app takes the menu to be open.
    Settings::get().isPauseScreenOpen = true;
    Move(Screen(40, 40));
    Up(Screen(40, 40));
    Frames(2);
    EXPECT_TRUE(Active("Tex_MiniMap"));
    EXPECT_EQ(MiniCamera(), (engine::Vec3{20, 20, -5}));
}

TEST_F(BoardScreen, ExitPanelStopsDrawingAndItsButtonsGoBackOrHome) {
    EXPECT_FALSE(Active("Exit_Panel_p3"));
    int sounds = TapSounds();
    Tap("HomeButton");
    EXPECT_EQ(TapSounds(), sounds + 1);
    EXPECT_TRUE(Active("Exit_Panel_p3"));
    EXPECT_FALSE(Board().isDrawEnable);
    Stroke(3);
    EXPECT_TRUE(Canvas().strokePoints().empty());

    Tap("NoExitButton");
    EXPECT_FALSE(Active("Exit_Panel_p3"));
    EXPECT_TRUE(Board().isDrawEnable);
    Stroke(3);
    EXPECT_EQ(Canvas().strokePoints().size(), 1u);

    Tap("HomeButton");
    sounds = TapSounds();
    Tap("YesExitButton");
    const double t0 = engine->time();
    EXPECT_EQ(TapSounds(), sounds + 1);
    // As a double, 0.1f is about 0.1000000015, a little more than 0.1, so a deadline made from the
    // plain 0.1 could fall before the scene change.
    const double delay = 0.1f;  // the delay is a 32-bit float
    // The delay is checked on both sides: about 0.02 seconds before it is over the slate is still
    // loaded, and at the first frame at or after its end the home scene is.
    RunTo(t0 + delay - 0.02);
    EXPECT_EQ(engine->sceneName(), scenes::SlateScene::NAME);
    RunTo(t0 + delay);
    EXPECT_EQ(engine->sceneName(), "ModeScene");
}

TEST_F(BoardScreen, MusicFollowsTheSoundToggleAndSurvivesReturningToTheSlate) {
    // Sound is on after a fresh install: the loop plays from start-up.
    EXPECT_EQ(Music(), (std::vector<std::string>{"play"}));
    EXPECT_TRUE(Part<ui::Toggle>(Object("ExitButton")).value());
    EXPECT_EQ(Part<ui::Sprite>(Object("ExitButton")).spriteName(), "Sound_On_Button");
    // The reference is kept through both scene changes below; comparing addresses at the end shows
    // that the player survived and was not replaced by a new one.
    auto& source = Part<engine::AudioSource>(Object("LoopBGSoundManager"));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.loop());

    int sounds = TapSounds();
    Tap("ExitButton");
    EXPECT_EQ(Music(), (std::vector<std::string>{"play", "stop"}));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(Settings::get().isGameSoundActive());
    EXPECT_FALSE(Part<ui::Toggle>(Object("ExitButton")).value());
    EXPECT_EQ(Part<ui::Sprite>(Object("ExitButton")).spriteName(), "Sound_Off_Button") << "the button shows the sound is off";
    EXPECT_EQ(TapSounds(), sounds + 1) << "the tap sound ignores the preference";
    Tap("ExitButton");
    EXPECT_EQ(Music(), (std::vector<std::string>{"play", "stop", "play"}));
    EXPECT_TRUE(Settings::get().isGameSoundActive());

    // Home and back: the same single player restarts the loop, and the lifetime objects
    // are not made again.
    Tap("HomeButton");
    Tap("YesExitButton");
    RunUntil([&] { return engine->sceneName() == "ModeScene"; }, 1, "the home scene");
    Frames(1);
    Tap("OpenSlateButton");
    RunUntil([&] { return engine->sceneName() == scenes::SlateScene::NAME; }, 2, "the slate again");
    Frames(1);
    EXPECT_EQ(Music(), (std::vector<std::string>{"play", "stop", "play", "play"}));
    for (const char* name : {"LoopBGSoundManager", "GameManager", "AdsManager"}) EXPECT_EQ(Count(name), 1) << name;
    EXPECT_EQ(&Part<engine::AudioSource>(Object("LoopBGSoundManager")), &source);
    EXPECT_TRUE(Board().loop_BG_Sound_Manager.get() != nullptr);
}

TEST_F(BoardScreen, SoundOffAtStartUpPlaysNoMusicUntilTurnedOn) {
    Settings::get().isGameSoundActive(false);
    // The fixture has already started the app with sound on, so the preference is written first
    // and the app launched again to read it at start-up.
    Launch();
    EXPECT_TRUE(Music().empty());
    EXPECT_FALSE(Part<ui::Toggle>(Object("ExitButton")).value());
    Tap("ExitButton");
    EXPECT_EQ(Music(), (std::vector<std::string>{"play"}));
    EXPECT_TRUE(Part<ui::Toggle>(Object("ExitButton")).value());
}

TEST_F(BoardScreen, StartUpSetsTheBackgroundShaderAndTheLetterTable) {
    auto& board = Board();
    EXPECT_EQ(Part<ui::TextureWidget>(Object("BackGround")).shader(), board.m_UnlitTransparentColored);
    EXPECT_FALSE(board.m_UnlitTransparentColored.empty());
    ASSERT_EQ(board.arrayCapChar.size(), 26u);
    EXPECT_EQ(board.arrayCapChar.front(), "A");
    EXPECT_EQ(board.arrayCapChar.back(), "Z");
    EXPECT_EQ(board.arrAlphabetName, "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(BoardScreen, TableItemWipesOnceAndTakesNoFurtherTouch) {
    auto& board = Board();
    Stroke(3);
    auto* item = engine->Create("4", Object("ChalkSlate"));
    auto* other = engine->Create("7", Object("ChalkSlate"));
    auto* first = engine->Create("0", Object("ChalkSlate"));

    // Items are named by their index and "0" equals the current choice, so this tap changes
    // nothing.
    board.TableItemOnTap(first);  // the item already chosen
    EXPECT_TRUE(board.isTouchEnable);
    EXPECT_FALSE(Active("MovingDuster"));

    board.TableItemOnTap(item);
    EXPECT_TRUE(Active("MovingDuster"));
    EXPECT_TRUE(Canvas().strokePoints().empty());
    EXPECT_FALSE(board.isTouchEnable);
    EXPECT_EQ(board.iIndex, 4);
    EXPECT_EQ(item->localScale(), (engine::Vec3{1.5f, 1.5f, 1}));

    board.TableItemOnTap(other);  // touch is off now
    EXPECT_EQ(board.iIndex, 4);
    EXPECT_EQ(other->localScale(), (engine::Vec3{1, 1, 1}));

    auto* named = engine->Create("Letter", Object("ChalkSlate"));
    // Touch is still off at this point, and yet the call throws: the name is turned into a number
    // before the touch flag can stop it.
    EXPECT_THROW(board.TableItemOnTap(named), engine::FormatError);
}

TEST_F(BoardScreen, TheHomeScreenHasItsOwnSoundToggleOnTheSharedPreference) {
    Tap("HomeButton");
    Tap("YesExitButton");
    RunUntil([&] { return engine->sceneName() == "ModeScene"; }, 1, "the home scene");
    Frames(1);
    auto& source = Part<engine::AudioSource>(Object("LoopBGSoundManager"));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(Part<ui::Sprite>(Object("SoundButton")).spriteName(), "Sound_On_Button");

    // Both toggles work on one preference and one player, so muting here must also show in the
    // slate's button, and the later tap must bring the music back.
    Tap("SoundButton");
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(Settings::get().isGameSoundActive());
    EXPECT_EQ(Part<ui::Sprite>(Object("SoundButton")).spriteName(), "Sound_Off_Button");

    // Muted at home, the slate starts silent and shows it.
    Tap("OpenSlateButton");
    RunUntil([&] { return engine->sceneName() == scenes::SlateScene::NAME; }, 2, "the slate again");
    Frames(1);
    EXPECT_FALSE(Part<engine::AudioSource>(Object("LoopBGSoundManager")).isPlaying());
    EXPECT_FALSE(Part<ui::Toggle>(Object("ExitButton")).value());

    Tap("HomeButton");
    Tap("YesExitButton");
    RunUntil([&] { return engine->sceneName() == "ModeScene"; }, 1, "the home scene again");
    Frames(1);
    Tap("SoundButton");
    EXPECT_TRUE(Part<engine::AudioSource>(Object("LoopBGSoundManager")).isPlaying());
    EXPECT_TRUE(Part<ui::Toggle>(Object("SoundButton")).value());
}
