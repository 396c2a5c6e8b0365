// The screens' language as a family meets it: chosen by a grown-up behind the gate, kept, and
// overridden for one run by --language; the stores the same in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/DumpChecks.h"
#include "support/Program.h"

using nlohmann::json;
using testsupport::FindObject;
using testsupport::Quote;
using testsupport::RunCommand;
using testsupport::TempDir;

namespace {
// The slate opens first: its home button and the exit panel's yes lead home.
const std::string kToHome = "wait 0.5\ntap HomeButton\nframes 2\ntap YesExitButton\nwait 1\n";
// No Hindi locale on this machine, and none needed.
const std::string kHindiMachine = "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=hi_IN.UTF-8 ";
const std::string kEnglishMachine = "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C.UTF-8 ";

// Runs the program on `data` with `env` before it; the dump of the script's end.
json RunIn(const TempDir& data, const std::string& env, const std::string& script, const std::string& flags = "") {
    std::ofstream(data / "script.txt") << script;
    const auto dump = data / "dump.json";
    std::filesystem::remove(dump);
    const auto r = RunCommand(env + "timeout 60 " + Quote(SLATE_PROGRAM) + " --headless " + flags + " --data-dir " +
                              Quote(data.Path().string()) + " --script " + Quote((data / "script.txt").string()) +
                              " --dump " + Quote(dump.string()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dump);
    return in ? json::parse(in) : json();
}

std::vector<std::string> LanguageEvents(const json& dump) {
    std::vector<std::string> seen;
    for (const auto& e : dump["events"])
        if (e["kind"] == "language" || e["kind"] == "gate")
            seen.push_back(e["kind"].get<std::string>() + " " + e["action"].get<std::string>() +
                           (e.contains("code") ? " " + e["code"].get<std::string>() : ""));
    return seen;
}
}  // namespace

TEST(LanguageProgram, AGrownUpsChoiceIsKeptAndAFlagOverridesItForOneRun) {
    TempDir data;
    const auto gateOnly = data / "gate.json";
    const auto dump = RunIn(data, kEnglishMachine,
                            kToHome + "tap LanguageButton\nframes 1\ndump " + gateOnly.string() +
                                "\ngate pass\nframes 1\ntap LanguageHi\nframes 2\n");
    const json gate = json::parse(std::ifstream(gateOnly));
    EXPECT_EQ(FindObject(gate, "LanguageHi"), nullptr) << "the gate asks first";
    EXPECT_EQ(LanguageEvents(dump),
              (std::vector<std::string>{"gate open", "gate passed", "language open", "language chosen hi"}));
    EXPECT_EQ(dump["language"], (json{{"shown", "hi"}, {"stored", "hi"}}));
    EXPECT_EQ(dump["scene"], "ModeScene");
    EXPECT_NE(FindObject(dump, "LanguageButton"), nullptr) << "the home screen, built again";
    EXPECT_EQ(FindObject(dump, "LanguageHi"), nullptr) << "the panel closed";

    // The next start keeps it on an English machine; --language en shows English for that run
    // alone.
    EXPECT_EQ(RunIn(data, kEnglishMachine, "frames 1\n")["language"]["shown"], "hi");
    EXPECT_EQ(RunIn(data, kEnglishMachine, "frames 1\n", "--language en")["language"],
              (json{{"shown", "en"}, {"stored", "hi"}}));
    EXPECT_EQ(RunIn(data, kEnglishMachine, "frames 1\n")["language"]["shown"], "hi");
}

TEST(LanguageProgram, EveryWayBackLeavesTheLanguageAsItWas) {
    struct Case {
        const char* name;
        const char* steps;
        std::vector<std::string> events;
    } cases[] = {
        {"the gate's close button", "tap GateClose\n", {"gate open", "gate cancelled"}},
        {"the back key on the gate", "key back\n", {"gate open", "gate cancelled"}},
        {"the panel's close button",
         "gate pass\nframes 1\ntap LanguageClose\n",
         {"gate open", "gate passed", "language open", "language cancelled"}},
        {"the back key on the panel",
         "gate pass\nframes 1\nkey back\n",
         {"gate open", "gate passed", "language open", "language cancelled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const auto dump =
            RunIn(data, kHindiMachine, kToHome + "tap LanguageButton\nframes 1\n" + c.steps + "frames 2\n");
        EXPECT_EQ(LanguageEvents(dump), c.events);
        EXPECT_EQ(dump["language"], (json{{"shown", "hi"}, {"stored", ""}})) << "the machine's language, nothing kept";
        EXPECT_EQ(FindObject(dump, "LanguageHi"), nullptr);
        EXPECT_EQ(FindObject(dump, "GateClose"), nullptr);
    }
}

// Only the messages follow the locale: the same drawing gives the same stores and state on a
// Hindi machine as on an English one (the drawings' clock times aside).
TEST(LanguageProgram, TheStoresAndTheStateAreTheSameInHindi) {
    const std::string script =
        "wait 0.5\ndrag 300 300 700 420 12\nwait 0.5\ntap UndoButton\ndrag 200 500 900 260 9\n"
        "wait 0.5\n";
    TempDir english, hindi;
    const auto a = RunIn(english, kEnglishMachine, script), b = RunIn(hindi, kHindiMachine, script);
    ASSERT_EQ(a["language"]["shown"], "en");
    ASSERT_EQ(b["language"]["shown"], "hi");
    for (const char* section : {"canvas", "settings", "prefs", "gallery", "events", "time", "frame"})
        EXPECT_EQ(a[section], b[section]) << section;
    EXPECT_EQ(TempFolder::Read(english / "prefs.json"), TempFolder::Read(hindi / "prefs.json"));
    const std::regex clock("\\b1[0-9]{12}\\b");  // milliseconds since 1970
    for (const char* db : {"Drawings.db", "TallyhopDB.db"}) {
        auto dumped = [&](const TempDir& d) {
            const auto r = RunCommand("sqlite3 " + Quote((d / db).string()) + " .dump");
            EXPECT_EQ(r.exitCode, 0) << r.output;
            return std::regex_replace(r.output, clock, "T");
        };
        EXPECT_EQ(dumped(english), dumped(hindi)) << db;
    }
}
