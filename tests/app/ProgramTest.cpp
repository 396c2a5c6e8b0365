/*
 * Runs the built program as a separate process and judges it by its exit code, what it prints and
 * the dump it leaves. Code 2 stands for a mistake in the flags or the script, 3 for a data folder
 * in use, 4 for a file of its own that failed. Scripts go through RunScript, which takes the data
 * folder and returns the dump, with the exit code and output stored through the pointer; flags
 * alone go through RunProgram.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/DataFolderLock.h"
#include "support/Program.h"

using testsupport::RunProgram;
using testsupport::RunScript;
using testsupport::TempDir;

TEST(Program, BadFlagsExitTwoNamingTheFlag) {
    // The text expected is a piece of the message, not all of it. The big numbers sit at the edges
    // of integer types: 4294967312 is 2^32 + 16 and would pass as a width of 16 if cut to 32 bits,
    // and 2147483648 is one more than a signed 32-bit number holds. 4.9e-324 is above zero, but
    // one divided by it is infinite.
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--headless --bogus", "unknown flag '--bogus'"},
        {"--headless --fps abc", "--fps"},
        {"--headless --size 12", "--size"},
        {"--headless --frames", "missing value"},
        {"--headless --script /nonexistent/script.txt", "cannot read"},
        {"--headless --size 4294967312x720", "--size: '4294967312'"},
        {"--headless --size 2147483648x720", "--size: '2147483648'"},
        {"--headless --size 16384x16385", "--size: '16385'"},
        {"--headless --fps 4.9e-324", "--fps"},
        {"--headless --fps 0.5", "--fps"},
        {"--headless --fps nan", "--fps"},
        {"--headless --fps inf", "--fps"},
        {"--headless --frames 1e19", "--frames"},
        {"--headless --frames 99999999999999999999", "--frames"},
        {"--headless --frames 1000001", "--frames"},
    };
    for (const auto& c : cases) {
        auto r = RunProgram(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << " printed: " << r.output;
    }
}

TEST(Program, MalformedScriptLinesExitTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait 1\nfly 3\n", "script line 2: unknown command 'fly'"},
        {"# comment\n\ndown 10\n", "script line 3"},
        {"drag 1 2 3 4 x\n", "'x' is not a whole number"},
        {"wait -1\n", "negative"},
        {"key home\n", "unknown key"},
        {"frames 2\ntap NoSuchObject\n", "script line 2: no object named 'NoSuchObject'"},
        {"dialog Yes\n", "script line 1: no dialog is open"},
        {"wait inf\n", "script line 1: 'inf' is not a finite number"},
        {"wait nan\n", "script line 1: 'nan' is not a finite number"},
        {"wait 3601\n", "script line 1: '3601' is outside 0 to 3600"},
        {"frames nan\n", "script line 1: 'nan' is not a whole number"},
        {"frames 1e19\n", "script line 1: '1e19' is not a whole number"},
        {"frames 1000001\n", "script line 1: '1000001' is not a whole number"},
        {"frames 1.5\n", "script line 1: '1.5' is not a whole number"},
        {"frames 1\ndrag 1 2 3 4 1e300\n", "script line 2: '1e300' is not a whole number"},
        {"drag 1 2 3 4 100001\n", "script line 1: '100001' is not a whole number"},
        {"down nan nan\n", "script line 1: 'nan' is not a finite number"},
        {"move inf 5\n", "script line 1: 'inf' is not a finite number"},
        {"down 1e39 5\n", "script line 1: '1e39' is outside"},
        {"drag 0 0 -infinity 0 3\n", "script line 1: '-infinity' is not a finite number"},
        // A byte order mark is skipped, so the error is the real one of line 1, not a
        // command with an invisible name.
        {"\xEF\xBB\xBF" "fly\n", "script line 1: unknown command 'fly'"},
        // Every kind of white space separates alike: the name tapped is the whole word.
        {"frames 1\n\f\vtap\fNoSuchObject\t\n", "script line 2: no object named 'NoSuchObject'"},
        {"frames 1\ndown\t5\f\n", "script line 2: 'down' takes 2 argument(s), not 1"},
        {"frames 1\ntogether\ndown 1 1\n", "script line 2: 'together' has no 'end'"},
        {"together\ntogether\nend\n", "script line 2: 'together' inside the 'together' of line 1"},
        {"end\n", "'end' without 'together'"},
        {"together\nwait 1\nend\n", "'wait' cannot be inside 'together'"},
        {"resize 0 600\n", "at least one pixel"},
    };
    // A new data folder for each case, so nothing one script did before its error can reach the
    // next.
    for (const auto& c : cases) {
        TempDir data;
        testsupport::RunResult r;
        RunScript(data, c.script, &r);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.script << " printed: " << r.output;
    }
}

// A file of the program's own that fails is not a mistake in the script, nor is another
// instance on the folder; each has its own exit code and names what failed.
TEST(Program, FailuresOfItsOwnFilesAndABusyFolderHaveTheirOwnExitCodes) {
    TempDir data;
    testsupport::RunResult r;
    // The folder in the path does not exist, so the picture cannot be written although the script
    // line itself is correct.
    RunScript(data, "frames 2\nscreenshot " + (data / "no-such-folder" / "shot.png").string() + "\n", &r);
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_NE(r.output.find("a file or store of the program failed: script line 2: cannot write"), std::string::npos)
        << r.output;

    // The test process takes the lock itself, which is why the message has to name its own process
    // id. The lock must stay in scope until the run is over.
    const auto held = engine::DataFolderLock::Take(data.Path());
    RunScript(data, "frames 2\n", &r);
    EXPECT_EQ(r.exitCode, 3) << r.output;
    EXPECT_NE(r.output.find("the slate is already open on the data folder '" + data.Path().string() + "' (process " +
                            std::to_string(getpid()) + ")"),
              std::string::npos)
        << r.output;
}

// Damaged stores found at the start are kept aside and the program starts on fresh ones.
TEST(Program, StartsOnFreshStoresWhenTheOldOnesAreDamaged) {
    TempDir data;
    // A SQLite file begins with a fixed header, so 8192 times the letter x cannot be taken for a
    // database.
    std::ofstream(data / "TallyhopDB.db") << std::string(8192, 'x');
    // The text is well formed, but 1e400 is beyond the range of a double, which ends near 1.8e308.
    std::ofstream(data / "prefs.json") << "{\"version\":1,\"entries\":{},\"n\":1e400}";
    testsupport::RunResult r;
    const auto dump = RunScript(data, "frames 5\n", &r);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(dump.is_null());
    EXPECT_NE(r.output.find("moved it to '" + (data / "TallyhopDB.db.damaged").string() + "'"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("moved it to " + (data / "prefs.json.damaged").string()), std::string::npos) << r.output;
    // The file put aside must still hold the old bytes unchanged, so that nothing is lost by
    // starting afresh.
    std::ostringstream aside;
    aside << std::ifstream(data / "TallyhopDB.db.damaged").rdbuf();
    EXPECT_EQ(aside.str(), std::string(8192, 'x'));
}

TEST(Program, GameTimeFollowsTheFixedStep) {
    TempDir data;
    testsupport::RunResult r;
    // At 30 frames a second, waiting 1 second takes 30 frames; with 3 more that is frame 33, and
    // 33 / 30 = 1.1 seconds of game time, however long the run really takes.
    auto dump = RunScript(data, "wait 1\nframes 3\n", &r, "--fps 30 --size 800x600");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(dump["frame"], 33);
    EXPECT_NEAR(dump["time"].get<double>(), 1.1, 1e-9);
    EXPECT_EQ(dump["screen"], nlohmann::json::array({800, 600}));
    for (const char* key : {"scene", "objects", "events"}) EXPECT_TRUE(dump.contains(key)) << key;
}

TEST(Program, AByteOrderMarkAndAnyWhiteSpaceReadAsPlainLines) {
    TempDir data;
    testsupport::RunResult r;
    // The mark, the tab, the carriage return, the form feeds and the vertical tab must all read as
    // plain separators, leaving "wait 1" and "frames 3": 30 + 3 = 33 frames again.
    auto dump = RunScript(data, "\xEF\xBB\xBF" "wait\t1\r\n\f frames\v3\f\n", &r, "--fps 30");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(dump["frame"], 33);
}
