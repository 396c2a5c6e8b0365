/*
 * Runs the program from a script in a temporary directory and checks it through its exit code,
 * output and JSON dumps. The script leaves two dumps on the way, one in mid playback and one just
 * after the wipe starts, and RunScript returns the final state. The waits are tied to the playback
 * and wipe durations, so a change to either timing means changing the script too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/DumpChecks.h"
#include "support/Program.h"

using testsupport::FindObject;
using testsupport::RunScript;
using testsupport::TempDir;

// The headless program: play, wipe, a notebook page and the quit question, as a script drives
// them from outside.
TEST(BoardProgram, PlaybackWipePageAndQuit) {
    TempDir data;
    const std::string mid = (data / "mid.json").string();
    const std::string wiping = (data / "wiping.json").string();
    testsupport::RunResult r;
    // Two strokes of six points: a pass lasts 0.2 + 2 x 0.2 + 12 x 0.015 + 1 = 1.78 s.
    const auto dump = RunScript(data,
                                "frames 2\n"
                                "drag 400 300 500 320 5\n"
                                "drag 400 400 500 420 5\n"
                                "tap PlayButton\n"
                                "wait 1.7\n"
                                "dump " + mid + "\n"
                                "wait 0.1\n"
                                "tap ReplayButton\n"
                                "dump " + wiping + "\n"
                                "wait 1.25\n"
                                "tap OpenButton\n"
                                "wait 0.4\n"
                                "tap MathButton\n"
                                "wait 0.4\n"
                                "tap ZoomOutButton\n"
                                "key back\n"
                                "dialog Yes\n",
                                &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(dump.is_object()) << r.output;

    // This dump is taken 1.7 s after the play tap, 0.08 s before the pass ends, so playback must
    // still be on.
    std::ifstream midIn(mid), wipingIn(wiping);
    const auto during = nlohmann::json::parse(midIn);
    EXPECT_TRUE(during["canvas"]["isRecordingPlayBack"]);
    EXPECT_FALSE((*FindObject(during, "ReplayButton"))["activeSelf"]);
    // Another 0.1 s makes 1.8 s, past the end of the pass, so the tap starts a wipe. Recordings go
    // at once, while both stroke objects wait for the duster.
    const auto wipe = nlohmann::json::parse(wipingIn);
    EXPECT_FALSE(wipe["canvas"]["isRecordingPlayBack"]);
    EXPECT_TRUE(wipe["canvas"]["recorded"].empty());
    EXPECT_EQ(wipe["canvas"]["strokeObjects"], 2);
    EXPECT_TRUE((*FindObject(wipe, "MovingDuster"))["activeSelf"]);

    // The 1.25 s wait outlasts the 1.2 s wipe, so the strokes are gone.
    EXPECT_EQ(dump["canvas"]["strokeObjects"], 0);
    EXPECT_EQ(dump["settings"]["iAdShowCounter"], 1);
    const auto* page = FindObject(dump, "Math_NB");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE((*page)["active"]);
    EXPECT_NEAR((*page)["scale"][0].get<double>(), 1.9, 1e-6);
    EXPECT_TRUE((*FindObject(dump, "ZoomWidget"))["active"]);

    // The log covers the whole run: one back press asks once, and one "Yes" quits once.
    int dialogs = 0, quits = 0, music = 0;
    for (const auto& e : dump["events"]) {
        if (e["kind"] == "dialog") {
            ++dialogs;
            EXPECT_EQ(e["title"], "Quit");
            EXPECT_EQ(e["message"], "Do you want to quit the game?");
        }
        if (e["kind"] == "quit") ++quits;
        if (e["kind"] == "music" && e["action"] == "play") ++music;
    }
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(music, 1);
}
