// The program where things are missing: no display, no app assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Program.h"

using testsupport::Quote;
using testsupport::RunCommand;

TEST(Fallback, WithoutADisplayTheProgramSaysSoAndRunsHeadless) {
    testsupport::TempDir dir;
    const auto dump = dir / "dump.json";
    const auto r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 60 " +
                         Quote(SLATE_PROGRAM) + " --data-dir " + Quote((dir / "data").string()) + " --dump " +
                         Quote(dump.string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("cannot open a window"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("running headless instead"), std::string::npos) << r.output;
    std::ifstream in(dump);
    ASSERT_TRUE(in) << "no dump from the headless run";
    EXPECT_EQ(nlohmann::json::parse(in)["scene"], "PlayScene");
}

// A copy of the program beside an empty assets folder: no sounds, no shipped font. It names
// what it misses, still draws (procedural art, the system font or plain bars) and ends well.
TEST(Fallback, MissingAssetsAreNamedAndTheSlateStillRuns) {
    testsupport::TempDir dir;
    const auto program = dir / "bin/tallyhop-slate";
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "assets");
    std::filesystem::copy_file(SLATE_PROGRAM, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    std::ofstream(dir / "script.txt") << "drag 400 360 800 360 10\ntap UndoButton\n";
    const auto shot = dir / "shot.png";
    const auto r = RunCommand("SDL_AUDIODRIVER=dummy timeout 60 " + Quote(program.string()) + " --headless --data-dir " +
                         Quote((dir / "data").string()) + " --script " + Quote((dir / "script.txt").string()) +
                         " --screenshot " + Quote(shot.string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Sounds/onec/ButtonTap"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}
