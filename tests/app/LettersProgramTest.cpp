// The letters as a child reaches them in the headless program: from the home screen, through a
// whole letter, and back after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Program.h"

using nlohmann::json;
using testsupport::RunScript;
using testsupport::TempDir;

namespace {
const json* FindPath(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}
const json* FindObject(const json& dump, const std::string& name) {
    for (const auto& o : dump["objects"])
        if (o["name"] == name && o["active"] == true) return &o;
    return nullptr;
}
// From the slate, where the program starts, to the home screen and on to the letters.
const std::string kToLetters =
    "wait 0.5\ntap HomeButton\nframes 2\ntap YesExitButton\nwait 1\ntap OpenLettersButton\nwait 1\n";
const std::string kSet = "UIRoot/TracingView/CapitalDots/Alph_";
}  // namespace

TEST(LettersProgram, AWholeLetterLightsThreeStarsOpensTheNextAndIsRememberedAfterARestart) {
    TempDir data;
    testsupport::RunResult r;
    const json start = RunScript(data, kToLetters, &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(start["scene"], "LettersScene");
    const json* a = FindPath(start, kSet + "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((*a)["active"], true) << "the screen opens on A";
    EXPECT_EQ(FindObject(start, "LetterLabel")->at("label"), "A");

    // Dot_1 .. Dot_N, in order, and not on a ring: their distances from their centre vary.
    std::vector<std::pair<float, float>> dots;
    while (const json* dot = FindPath(start, kSet + "A/Dot_" + std::to_string(dots.size() + 1)))
        dots.emplace_back((*dot)["position"][0], (*dot)["position"][1]);
    ASSERT_GE(dots.size(), 12u);
    EXPECT_EQ(start["settings"]["iMaxPointInAlph"], static_cast<int>(dots.size()));
    float cx = 0, cy = 0;
    for (auto [x, y] : dots) cx += x / static_cast<float>(dots.size()), cy += y / static_cast<float>(dots.size());
    float mean = 0, spread = 0;
    for (auto [x, y] : dots) mean += std::hypot(x - cx, y - cy) / static_cast<float>(dots.size());
    for (auto [x, y] : dots) spread += std::abs(std::hypot(x - cx, y - cy) - mean) / static_cast<float>(dots.size());
    EXPECT_GT(spread / mean, 0.2f) << "the dots of A lie on a circle";
    EXPECT_LT(dots.front().second, 200) << "A starts at its apex, at the top of the writing area";
    EXPECT_GT(dots.front().second, dots[5].second) << "and goes down";

    std::string collect = kToLetters;
    for (size_t i = 1; i <= dots.size(); ++i) collect += "tap Dot_" + std::to_string(i) + "\n";
    const auto collected = data / "collected.json";
    collect += "dump " + collected.string() + "\ntap NextButton\nframes 1\n";
    const json next = RunScript(data, collect, &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json done = json::parse(std::ifstream(collected));
    for (const char* star : {"Start_1_On", "Start_2_On", "Start_3_On", "Start_3_On_Free"})
        EXPECT_NE(FindObject(done, star), nullptr) << star;
    EXPECT_EQ(done["settings"]["iCollectPointCountInAlph"], static_cast<int>(dots.size()));
    EXPECT_EQ(done["prefs"]["IS_GOT_ALL_STARS"]["value"], 1);
    EXPECT_EQ(FindObject(next, "LetterLabel")->at("label"), "B") << "B is open and next shows it";
    EXPECT_EQ(FindPath(next, kSet + "B")->at("active"), true);

    const json grid = RunScript(data, kToLetters + "tap GridButton\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(FindObject(grid, "CellStars_A")->at("label"), "\u2605\u2605\u2605");
    EXPECT_EQ(FindObject(grid, "CellStars_B")->at("label"), "\u2606\u2606\u2606");
    EXPECT_EQ(FindObject(grid, "Cell_B")->at("alpha"), 1.0) << "B stays open";
    EXPECT_LT(FindObject(grid, "Cell_C")->at("alpha").get<double>(), 1.0) << "C is still locked";
    EXPECT_EQ(FindObject(grid, "LetterLabel")->at("label"), "B") << "the screen opens on the letter of last time";
}
