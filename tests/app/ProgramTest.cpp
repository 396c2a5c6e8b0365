#include <gtest/gtest.h>

#include "support/Program.h"

using testsupport::RunProgram;
using testsupport::RunScript;
using testsupport::TempDir;

TEST(Program, BadFlagsExitTwoNamingTheFlag) {
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--headless --bogus", "unknown flag '--bogus'"},
        {"--headless --fps abc", "--fps"},
        {"--headless --size 12", "--size"},
        {"--headless --frames", "missing value"},
        {"--headless --script /nonexistent/script.txt", "cannot read"},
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
        {"frames 1\ntogether\ndown 1 1\n", "script line 2: 'together' has no 'end'"},
        {"together\ntogether\nend\n", "script line 2: 'together' inside the 'together' of line 1"},
        {"end\n", "'end' without 'together'"},
        {"together\nwait 1\nend\n", "'wait' cannot be inside 'together'"},
        {"resize 0 600\n", "at least one pixel"},
    };
    for (const auto& c : cases) {
        TempDir data;
        testsupport::RunResult r;
        RunScript(data, c.script, &r);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.script << " printed: " << r.output;
    }
}

TEST(Program, GameTimeFollowsTheFixedStep) {
    TempDir data;
    testsupport::RunResult r;
    auto dump = RunScript(data, "wait 1\nframes 3\n", &r, "--fps 30 --size 800x600");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(dump["frame"], 33);
    EXPECT_NEAR(dump["time"].get<double>(), 1.1, 1e-9);
    EXPECT_EQ(dump["screen"], nlohmann::json::array({800, 600}));
    for (const char* key : {"scene", "objects", "events"}) EXPECT_TRUE(dump.contains(key)) << key;
}
