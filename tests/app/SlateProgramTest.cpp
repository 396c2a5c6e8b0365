// The slate as a user of the headless program sees it: scripts in, dumps out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/DumpChecks.h"
#include "menu/ShareLinks.h"
#include "support/Program.h"

using nlohmann::json;
using testsupport::FindObject;
using testsupport::RunScript;
using testsupport::TempDir;

// Three views of one stroke are compared: mid.json while the finger is still down, after.json a
// frame after the release, and the dump RunScript returns, which shows the slate after the undo.
// The dump commands in the script are needed because the returned dump holds only the final state.
TEST(SlateProgram, DragRecordsOneYellowStrokeAndUndoRemovesIt) {
    TempDir data;
    const auto mid = data / "mid.json";
    testsupport::RunResult r;
    auto dump = RunScript(data,
                          "down 300 300\n"
                          "move 400 320\nmove 500 340\nmove 500 340\nmove 600 360\n"
                          "dump " + mid.string() + "\n"
                          "up\n"
                          "frames 1\n"  // the button follows on the frame after the release
                          "dump " + (data / "after.json").string() + "\n"
                          "tap UndoButton\n",
                          &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    json during = json::parse(std::ifstream(mid));
    const json* play = FindObject(during, "PlayButton");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ((*play)["active"], true);
    EXPECT_EQ((*play)["sprite"]["name"], "Recording_Button");
    EXPECT_EQ(during["canvas"]["isMousePressed"], true);

    json after = json::parse(std::ifstream(data / "after.json"));
    ASSERT_EQ(after["canvas"]["recorded"].size(), 1u);
    const json& stroke = after["canvas"]["recorded"][0];
    EXPECT_EQ(stroke["color"], json::array({1.0, 1.0, 0.0, 1.0}));
    EXPECT_FLOAT_EQ(stroke["width"].get<float>(), 0.014f);
    // Five events carry a position: (300,300), (400,320), (500,340) twice and (600,360). The
    // repeated one is dropped, which leaves four.
    EXPECT_EQ(stroke["points"].size(), 4u);  // the resting finger added nothing
    // The count alone would also be right if a repeat had replaced a real point, so the points go
    // into a set: it is as large as the list only when no two are equal.
    std::set<std::vector<float>> unique;
    for (const auto& p : stroke["points"]) unique.insert(p.get<std::vector<float>>());
    EXPECT_EQ(unique.size(), stroke["points"].size());
    play = FindObject(after, "PlayButton");
    EXPECT_EQ((*play)["sprite"]["name"], "Play_Button");
    bool labelPlay = false;
    for (const auto& o : after["objects"])
        if (o["path"].get<std::string>().find("PlayButton/") != std::string::npos && o.contains("label"))
            labelPlay = o["label"] == "Play";
    EXPECT_TRUE(labelPlay);

    EXPECT_TRUE(dump["canvas"]["recorded"].empty());
    EXPECT_EQ(dump["canvas"]["strokeObjects"], 0);
    EXPECT_EQ((*FindObject(dump, "PlayButton"))["active"], false);
    // Calling back() on an empty json array is undefined, so an empty log must end the test here.
    // The newest event is then the sound of the undo tap.
    ASSERT_FALSE(dump["events"].empty());
    EXPECT_EQ(dump["events"].back()["kind"], "sound");
    EXPECT_EQ(dump["events"].back()["clip"], "Sounds/onec/ButtonTap");
}

// Events of a `together` block reach the app in one frame, as from a window between two frames.
TEST(SlateProgram, AQuickVInsideOneFrameKeepsEveryPoint) {
    TempDir data;
    testsupport::RunResult r;
    auto dump = RunScript(data,
                          "together\n"
                          "down 400 300\nmove 500 500\nmove 600 300\nup\n"
                          "end\n"
                          "together\n"
                          "drag 700 200 900 400 4\n"
                          "end\n",
                          &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& recorded = dump["canvas"]["recorded"];
    ASSERT_EQ(recorded.size(), 2u);
    const std::vector<std::vector<float>> v = {{400, 300}, {500, 500}, {600, 300}};
    ASSERT_EQ(recorded[0]["points"].size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // 1280x720: the drawing camera shows 2 units over 720 pixels, centred.
        EXPECT_NEAR(recorded[0]["points"][i][0].get<float>(), (v[i][0] - 640) / 360, 1e-5) << i;
        // Slate y grows upwards while window y grows downwards, so the sign turns: window
        // (400,300) becomes x = (400 - 640) / 360 = -0.667 and y = (360 - 300) / 360 = 0.167.
        EXPECT_NEAR(recorded[0]["points"][i][1].get<float>(), (360 - v[i][1]) / 360, 1e-5) << i;
    }
    // A drag of 4 steps gives 5 points: the press adds the first and each step one more.
    EXPECT_EQ(recorded[1]["points"].size(), 5u);
    // Each block is one frame: a press and its release share it.
    EXPECT_EQ(dump["frame"], 2);
}


// Two dumps are written on the way, at 800x600 and after turning to 540x960, and the menu is then
// opened in the narrow layout, where the returned dump is taken. All three are checked for
// controls that fall outside the screen.
TEST(SlateProgram, AfterAResizeOrATurnEveryControlIsOnScreen) {
    TempDir data;
    testsupport::RunResult r;
    const auto small = data / "small.json", portrait = data / "portrait.json";
    auto menu = RunScript(data,
                          "resize 800 600\n"
                          "dump " + small.string() + "\n"
                          "resize 540 960\n"
                          "dump " + portrait.string() + "\n"
                          "tap OpenButton\n"
                          "wait 1\n",
                          &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const auto& file : {small, portrait}) {
        SCOPED_TRACE(file.filename().string());
        const auto seen = testsupport::ControlsOnScreen(json::parse(std::ifstream(file)), false);
        // An empty list of outside controls proves nothing if no controls were found, so a minimum
        // count is asked for as well.
        EXPECT_GE(seen.count, 20);
        // front() is evaluated only when the check fails, since gtest streams the message on
        // failure alone; the list then has an entry.
        EXPECT_TRUE(seen.outside.empty()) << seen.outside.front();
    }
    EXPECT_EQ(menu["screen"], json::array({540, 960}));
    const auto open = testsupport::ControlsOnScreen(menu, true);
    EXPECT_GE(open.count, 27);
    EXPECT_TRUE(open.outside.empty()) << open.outside.front();
}

TEST(SlateProgram, FirstRunWritesTheFiveDefaults) {
    TempDir data;
    testsupport::RunResult r;
    auto dump = RunScript(data, "frames 2\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& prefs = dump["prefs"];
    // This entry lists the keys with their types. Comparing the whole string also catches an extra
    // key, a missing one or a changed order.
    EXPECT_EQ(prefs["__KEYS"]["value"],
              "IS_GAME_SOUND:int,AUTO_PLAY_MODE:int,RED_COLOR:float,GREEN_COLOR:float,BLUE_COLOR:float");
    EXPECT_EQ(prefs["IS_GAME_SOUND"], json({{"type", "int"}, {"value", 1}}));
    EXPECT_EQ(prefs["AUTO_PLAY_MODE"], json({{"type", "int"}, {"value", 1}}));
    // The json library treats 66 and 66.0 as equal, so the type field is what tells a stored float
    // from an int.
    EXPECT_EQ(prefs["RED_COLOR"], json({{"type", "float"}, {"value", 66.0}}));
    EXPECT_EQ(prefs["GREEN_COLOR"], json({{"type", "float"}, {"value", 194.0}}));
    EXPECT_EQ(prefs["BLUE_COLOR"], json({{"type", "float"}, {"value", 255.0}}));
    EXPECT_EQ(dump["settings"]["iMaxPointInAlph"], 8);
    EXPECT_EQ(dump["scene"], "PlayScene");
}

// Three runs share one data folder. The first only opens the picker to learn where the sliders
// are, the second moves them, and the third starts from what the second stored.
TEST(SlateProgram, CustomColourMixedInOneRunIsTheCustomColourOfTheNext) {
    TempDir data;
    testsupport::RunResult r;
    // Open the picker, push every slider to its left end, close.
    auto first = RunScript(data, "frames 1\ntap EditButton\nframes 1\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string script = "frames 1\ntap EditButton\nframes 1\n";
    for (const char* slider : {"RedSlider", "GreenSlider", "BlueSlider"}) {
        const json* o = FindObject(first, slider);
        ASSERT_NE(o, nullptr) << slider;
        // The press lands 20 pixels inside the slider's left edge and the move ends 20 pixels
        // beyond it, at half its height. For a rect with x 500, y 200 and height 30 that is a
        // press at (520, 215) and a move to (480, 215). Overshooting makes the value 0 without
        // having to hit the edge exactly.
        const auto& rect = (*o)["rect"];
        const float left = rect[0].get<float>() - 20, y = rect[1].get<float>() + rect[3].get<float>() / 2;
        script += "down " + std::to_string(left + 40) + " " + std::to_string(y) + "\nmove " + std::to_string(left) +
                  " " + std::to_string(y) + "\nup\n";
    }
    script += "frames 1\ntap Close\nframes 1\n";
    auto mixed = RunScript(data, script, &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(mixed["settings"]["iRed"], 0);
    EXPECT_EQ(mixed["settings"]["iGreen"], 0);
    EXPECT_EQ(mixed["settings"]["iBlue"], 0);

    auto next = RunScript(data, "frames 2\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(next["settings"]["iRed"], 0);
    const json* crayon = FindObject(next, "ChooseColorButton");
    ASSERT_NE(crayon, nullptr);
    EXPECT_EQ((*crayon)["sprite"]["color"], json::array({0.0, 0.0, 0.0, 1.0}));
}

TEST(SlateProgram, DamagedPreferenceFileIsKeptAsideAndTheAppStarts) {
    TempDir data;
    // The JSON stops right after a colon, so it cannot be parsed, as if a write had been cut
    // short.
    std::ofstream(data / "prefs.json") << "{\"version\":1,\"entries\":{\"IS_GAME_SOUND\":";
    testsupport::RunResult r;
    auto dump = RunScript(data, "frames 1\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("prefs.json"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.json.damaged"));
    EXPECT_EQ(dump["prefs"]["IS_GAME_SOUND"]["value"], 1);  // a fresh first run
}

TEST(SlateProgram, FirstStartLeavesAMigratedDatabaseAndTheNextMigratesNothing) {
    TempDir data;
    testsupport::RunResult r;
    RunScript(data, "frames 2\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto db = data / "TallyhopDB.db";
    ASSERT_TRUE(std::filesystem::exists(db));
    // The version is read from outside with the sqlite3 command, which must be installed where the
    // tests run. It prints the value with a line end, which is why the expected text ends in a
    // newline.
    const auto version = testsupport::RunCommand("sqlite3 " + testsupport::Quote(db.string()) +
                                                 " \"SELECT value FROM tSettings WHERE key = 'DB_VER'\"");
    EXPECT_EQ(version.output, "1.1\n");
    // Taken between the runs: a second migration, even one that wrote the same values, would move
    // the modification time.
    const auto before = std::filesystem::last_write_time(db);
    RunScript(data, "frames 2\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(std::filesystem::last_write_time(db), before) << "an up-to-date database is left as it is";
}

// The first back press on the home screen asks, the second closes the question as "No" and the
// third asks again; asking.json is written while that second question is open. That gives two
// dialog events and, after "dialog Yes", one quit.
TEST(SlateProgram, TheHomeScreenAsksToQuitOnBackAndYesEndsTheProgram) {
    TempDir data;
    testsupport::RunResult r;
    const auto asking = data / "asking.json";
    auto dump = RunScript(data,
                          "wait 0.5\n"
                          "tap HomeButton\n"
                          "frames 2\n"
                          "tap YesExitButton\n"
                          "wait 1\n"
                          "key back\n"
                          "key back\n"  // closes it as "No"
                          "key back\n"
                          "dump " + asking.string() + "\n"
                          "dialog Yes\n"
                          "wait 5\n",
                          &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json during = json::parse(std::ifstream(asking));
    EXPECT_EQ(during["scene"], "ModeScene");
    EXPECT_NE(FindObject(during, "DialogYesButton"), nullptr) << "the dialog is in the dump as objects";
    std::vector<std::string> kinds;
    for (const auto& e : dump["events"])
        if (e["kind"] == "dialog" || e["kind"] == "quit") kinds.push_back(e["kind"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"dialog", "dialog", "quit"}));
}

namespace {
// Event kinds "gate" (with its action), "dialog" and "quit", in order.
std::vector<std::string> GateTrail(const json& dump) {
    // A gate event is written with its action, so an opened gate reads "gate open"; other kinds,
    // such as sounds, are left out, which lets the tests compare the exact sequence.
    std::vector<std::string> out;
    for (const auto& e : dump["events"]) {
        if (e["kind"] == "gate") out.push_back("gate " + e["action"].get<std::string>());
        if (e["kind"] == "dialog" || e["kind"] == "quit") out.push_back(e["kind"]);
    }
    return out;
}
}  // namespace

TEST(SlateProgram, UnderTheChildLockQuittingAndGoingHomeWaitForTheGrownUpsSum) {
    // Three runs share the folder: the first turns the lock on by flag, the second gets no flag
    // and must find it stored, and the third turns it off again.
    TempDir data;
    testsupport::RunResult r;
    const auto locked = data / "locked.json";
    // The home button asks first; a wrong answer three times leaves the child on the slate.
    auto dump = RunScript(data,
                          "wait 0.5\n"
                          "tap HomeButton\n"
                          "gate fail\ngate fail\ngate fail\n"
                          "frames 2\n"
                          "key back\n"
                          "dialog Yes\n"
                          "frames 2\n"
                          "dump " + locked.string() + "\n"
                          "gate pass\n"
                          "wait 1\n",
                          &r, "--child-lock on");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json before = json::parse(std::ifstream(locked));
    EXPECT_EQ(before["scene"], "PlayScene");
    const json* exitPanel = FindObject(before, "Exit_Panel_p3");
    ASSERT_NE(exitPanel, nullptr);
    EXPECT_EQ((*exitPanel)["active"], false) << "no gate passed, no exit panel";
    EXPECT_NE(FindObject(before, "ParentalGate"), nullptr) << "Yes on the quit question opened the gate";
    // Traced through the script: the home button opens the gate, three wrong answers each log one
    // event and the third also ends it as failed, the back key asks the quit question, and "Yes"
    // opens a new gate instead of quitting.
    EXPECT_EQ(GateTrail(before), (std::vector<std::string>{"gate open", "gate wrong", "gate wrong", "gate wrong",
                                                            "gate failed", "dialog", "gate open"}));
    EXPECT_EQ(GateTrail(dump).back(), "quit") << "the program quit once the sum was typed";

    // The lock is stored: the next run asks too, until it is switched off. The sound toggle
    // stays free.
    dump = RunScript(data,
                     "wait 0.5\ntap ExitButton\nframes 2\ndrag 300 400 600 400 10\nframes 2\n"
                     "tap HomeButton\nframes 2\n",
                     &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(GateTrail(dump), (std::vector<std::string>{"gate open"})) << "only the home button asked";
    EXPECT_EQ(dump["settings"]["isChildLock"], true);
    // The object named ExitButton is the sound toggle. Sound starts switched on, so a single tap
    // leaves it off.
    EXPECT_EQ(dump["settings"]["isGameSoundActive"], false) << "the sound toggle flipped without a gate";
    EXPECT_EQ(dump["canvas"]["recorded"].size(), 1u) << "drawing is free";
    dump = RunScript(data, "wait 0.5\ntap HomeButton\nframes 2\ntap YesExitButton\nwait 1\n", &r, "--child-lock off");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(GateTrail(dump).empty());
    EXPECT_EQ(dump["scene"], "ModeScene");
    EXPECT_EQ(dump["settings"]["isChildLock"], false);
}

// asking.json is taken while the gate is still waiting, the returned dump after it was passed;
// comparing the two shows that the link depends on the answer.
TEST(SlateProgram, ShareShowsTheGateAndOpensItsLinkOnlyOnceItIsPassed) {
    TempDir data;
    testsupport::RunResult r;
    const auto asking = data / "asking.json";
    auto dump = RunScript(data,
                          "wait 0.5\ntap OpenButton\nwait 0.5\ntap ShareButton\nframes 1\n"
                          "dump " + asking.string() + "\n"
                          "gate pass\nframes 1\n",
                          &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto urls = [](const json& d) {
        std::vector<std::string> out;
        for (const auto& e : d["events"])
            if (e["kind"] == "url") out.push_back(e["url"]);
        return out;
    };
    EXPECT_TRUE(urls(json::parse(std::ifstream(asking))).empty());
    ASSERT_EQ(urls(dump).size(), 1u);
    EXPECT_EQ(urls(dump)[0], ShareLinks::ShareUrl());
}
