// The letters as a child reaches them in the headless program: from the home screen, through a
// whole letter, and back after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/DumpChecks.h"
#include "support/Program.h"

using nlohmann::json;
using testsupport::RunScript;
using testsupport::TempDir;

namespace {
// Searches by full path, which tells apart objects that share a name, such as Dot_1 of the capital
// A and Dot_1 of the small a. It gives null when nothing matches, and the dot-counting loop below
// ends on that.
const json* FindPath(const json& dump, const std::string& path) { return testsupport::FindInDump(dump, "path", path); }
const json* FindObject(const json& dump, const std::string& name) {
    return testsupport::FindInDump(dump, "name", name, true);
}
// From the slate, where the program starts, to the home screen and on to the letters.
const std::string kToLetters =
    "wait 0.5\ntap HomeButton\nframes 2\ntap YesExitButton\nwait 1\ntap OpenLettersButton\nwait 1\n";
// Append the letter, then the dot: kSet + "A/Dot_5" is the fifth dot of the capital A.
const std::string kSet = "UIRoot/TracingView/CapitalDots/Alph_";
}  // namespace

// Three runs share one data folder: the first finds out how many dots A has, the second taps them
// all, and the third starts again to see what was kept.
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
    // The next name asked for is always one past the dots found so far, so the loop ends at the
    // first missing number and dots.size() is N. Dots numbered with a gap would be cut short here.
    while (const json* dot = FindPath(start, kSet + "A/Dot_" + std::to_string(dots.size() + 1)))
        dots.emplace_back((*dot)["position"][0], (*dot)["position"][1]);
    // Fatal, since the averages below divide by the count and dots[5] is read.
    ASSERT_GE(dots.size(), 12u);
    // The program's own count for the letter has to agree with the dots found in the scene.
    EXPECT_EQ(start["settings"]["iMaxPointInAlph"], static_cast<int>(dots.size()));
    // The centre is the average position, with each share divided before it is added.
    float cx = 0, cy = 0;
    for (auto [x, y] : dots) cx += x / static_cast<float>(dots.size()), cy += y / static_cast<float>(dots.size());
    float mean = 0, spread = 0;
    for (auto [x, y] : dots) mean += std::hypot(x - cx, y - cy) / static_cast<float>(dots.size());
    // Average distance of the dots' radii from the mean radius. Divided by the mean it no longer
    // depends on the letter's size: radii of 50, 100 and 150 have mean 100 and spread 33.3, a
    // ratio of 0.33, while a ring gives 0.
    for (auto [x, y] : dots) spread += std::abs(std::hypot(x - cx, y - cy) - mean) / static_cast<float>(dots.size());
    EXPECT_GT(spread / mean, 0.2f) << "the dots of A lie on a circle";
    EXPECT_LT(dots.front().second, 200) << "A starts at its apex, at the top of the writing area";
    // A larger y is higher in these positions, so the sixth dot lies below the first.
    EXPECT_GT(dots.front().second, dots[5].second) << "and goes down";

    std::string collect = kToLetters;
    // Object names count from 1, and the dots are tapped in the order the letter expects.
    for (size_t i = 1; i <= dots.size(); ++i) collect += "tap Dot_" + std::to_string(i) + "\n";
    // The stars have to be seen before NextButton moves on to B, so the script writes a dump
    // halfway; the dump RunScript returns shows only the end.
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

    // This run taps no dot, so A's stars, the open B and the letter shown can only come from what
    // the second run stored.
    const json grid = RunScript(data, kToLetters + "tap GridButton\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(FindObject(grid, "CellStars_A")->at("label"), "\u2605\u2605\u2605");
    // Open but not yet traced: B shows three hollow stars where A shows three filled ones.
    EXPECT_EQ(FindObject(grid, "CellStars_B")->at("label"), "\u2606\u2606\u2606");
    const std::string cells = "UIRoot/LetterGrid/Cells/Cell_";
    ASSERT_NE(FindPath(grid, cells + "B/CellLock_B"), nullptr);
    // The lock object is still there but inactive, so the test checks its state and not its
    // absence.
    EXPECT_EQ(FindPath(grid, cells + "B/CellLock_B")->at("active"), false) << "B stays open";
    EXPECT_EQ(FindObject(grid, "CellLock_C")->at("active"), true) << "C is still locked";
    EXPECT_EQ(FindObject(grid, "LetterLabel")->at("label"), "B") << "the screen opens on the letter of last time";
}

namespace {
// The rect holds x, y, width and height: {10, 20, 40, 60} gives (30, 50).
std::pair<float, float> Centre(const json& o) {
    const auto& r = o["rect"];
    return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
}
// Clips in the order they were played. The tap sound is dropped, so that pressing a button adds
// nothing to the lists the tests compare.
std::vector<std::string> Sounds(const json& dump) {
    std::vector<std::string> out;
    for (const auto& e : dump["events"])
        if (e["kind"] == "sound" && e["clip"] != "Sounds/onec/ButtonTap") out.push_back(e["clip"]);
    return out;
}
}  // namespace

// A finger dragged down A's first stroke collects its dots in order and leaves a trail; a dot
// further on is not collected out of turn; caps, dots and the say buttons do what they show.
TEST(LettersProgram, DraggingCollectsInOrderAndTheButtonsSwitchCapsDotsAndSay) {
    TempDir data;
    testsupport::RunResult r;
    const json start = RunScript(data, kToLetters, &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto [x1, y1] = Centre(*FindPath(start, kSet + "A/Dot_1"));
    const auto [x5, y5] = Centre(*FindPath(start, kSet + "A/Dot_5"));
    // Dot 20 is far enough along the letter to be out of turn after dot 5. It must exist, since
    // the result is dereferenced unchecked.
    const auto [xl, yl] = Centre(*FindPath(start, kSet + "A/Dot_20"));
    const auto dragged = data / "dragged.json";
    const auto said = data / "said.json";
    // Each step is dumped before the next one changes what it left: first the drag and the press
    // on dot 20, then the say buttons, and last the two switches, which the returned dump shows.
    const json after = RunScript(data,
                                 kToLetters + "drag " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                                     std::to_string(x5) + " " + std::to_string(y5) + " 6\n" +
                                     "down " + std::to_string(xl) + " " + std::to_string(yl) + "\nup\n" +
                                     "dump " + dragged.string() + "\n"
                                     "tap LetterButton\ntap WordButton\ndump " + said.string() + "\n"
                                     "tap CapsButton\ntap DotsButton\n",
                                 &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json d = json::parse(std::ifstream(dragged));
    EXPECT_EQ(d["settings"]["iCollectPointCountInAlph"], 5) << "dots 1 to 5, and not dot 20 out of turn";
    // Goes one past the last collected dot, so the sixth proves that the marking stops where the
    // count does.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(FindPath(d, kSet + "A/Dot_" + std::to_string(i))->at("sprite")["name"],
                  i <= 5 ? "trace_dot_done" : "trace_dot")
            << i;
    const json* trail = FindObject(d, "Trail");
    ASSERT_NE(trail, nullptr);
    // The trail may consist of several objects, so the vertices of all of them are added up. The
    // prefix ends in a slash, which leaves out the Trail object itself.
    int vertices = 0;
    for (const auto& o : d["objects"])
        if (o["path"].get<std::string>().rfind("UIRoot/TracingView/Trail/", 0) == 0) vertices += o["line"]["vertices"].get<int>();
    EXPECT_GE(vertices, 6) << "the crayon trail follows the finger";

    // A says itself as it opens, the five dots each play a rising note, then the say buttons.
    EXPECT_EQ(Sounds(json::parse(std::ifstream(said))),
              (std::vector<std::string>{"Sounds/Letters/A", "Sounds/Trace/Note1", "Sounds/Trace/Note2",
                                        "Sounds/Trace/Note3", "Sounds/Trace/Note4", "Sounds/Trace/Note5",
                                        "Sounds/Letters/A", "Sounds/Words/Apple"}));

    EXPECT_EQ(after["settings"]["isCapLockOn"], false);
    EXPECT_EQ(FindObject(after, "LetterLabel")->at("label"), "a");
    EXPECT_EQ(FindPath(after, "UIRoot/TracingView/SmallDots/Alph_a")->at("active"), true);
    // The small letter replaces the capital one instead of lying over it.
    EXPECT_EQ(FindPath(after, kSet + "A")->at("active"), false);
    EXPECT_EQ(after["settings"]["isShowDotsLine"], false);
    // The fourth colour component is alpha: turning the dots off makes them transparent and does
    // not remove them.
    EXPECT_EQ(FindPath(after, "UIRoot/TracingView/SmallDots/Alph_a/Dot_1")->at("sprite")["color"][3], 0.0)
        << "dots still there, unseen";

    // With the sound turned off on the home screen, the letter says nothing.
    const json quiet = RunScript(data,
                                 "wait 0.5\ntap HomeButton\nframes 2\ntap YesExitButton\nwait 1\ntap SoundButton\n"
                                 "tap OpenLettersButton\nwait 1\ntap LetterButton\ntap WordButton\n",
                                 &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(quiet["settings"]["isGameSoundActive"], false);
    // Holds for the letter's greeting on opening and for both say buttons; tap sounds would not
    // show here, because Sounds leaves them out.
    EXPECT_TRUE(Sounds(quiet).empty());
}
