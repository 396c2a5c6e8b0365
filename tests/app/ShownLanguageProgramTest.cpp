// The family's language reaches what is shown and nothing that is read: a run in Hindi dumps what
// the same run in English dumps, but for the language it names, while its pictures differ where
// the words are; --language en wins over a Hindi system.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "support/Environment.h"
#include "support/Program.h"

using nlohmann::json;

namespace {
// The slate with a stroke, its menu, the exit panel and the quit question: labels, plates and
// a dialog's event.
constexpr const char* kScript =
    "frames 2\n"
    "drag 300 400 900 420 20\n"
    "tap OpenButton\n"
    "wait 0.5\n"
    "screenshot menu.png\n"
    "tap OpenButton\n"
    "wait 0.5\n"
    "tap HomeButton\n"
    "frames 1\n"
    "tap NoExitButton\n"
    "key back\n"
    "frames 1\n";

struct Outcome {
    json dump;
    std::string menu;  // the PNG of the open menu
};

// One run in a fresh folder, with the system's locale `lang` (nullopt: none) and `flags`.
Outcome RunIn(const std::optional<std::string>& lang, const std::string& flags) {
    const testsupport::Environment env(
        {{"LANG", lang}, {"LANGUAGE", std::nullopt}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}});
    testsupport::TempDir data;
    testsupport::RunResult result;
    // The screenshot's path is taken from where the program runs: the data folder's own.
    std::string script = kScript;
    const std::string shot = (data / "menu.png").string();
    script.replace(script.find("menu.png"), 8, shot);
    Outcome run{RunScript(data, script, &result, flags), {}};
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::ifstream in(shot, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    run.menu = bytes.str();
    EXPECT_FALSE(run.menu.empty()) << "no screenshot; " << result.output;
    return run;
}

json WithoutLanguage(json dump) {
    dump.erase("language");
    return dump;
}
}  // namespace

TEST(ShownLanguageProgram, HindiChangesThePicturesAndNotTheDump) {
    const Outcome english = RunIn(std::nullopt, "");
    ASSERT_FALSE(english.dump.is_null());
    EXPECT_EQ(english.dump["language"]["shown"], "en");
    struct Case {
        const char* what;
        std::optional<std::string> lang;
        const char* flags;
        const char* shown;
    } cases[] = {
        {"a Hindi system", "hi_IN.UTF-8", "", "hi"},
        {"--language hi", std::nullopt, "--language hi", "hi"},
        {"--language en on a Hindi system", "hi_IN.UTF-8", "--language en", "en"},
    };
    std::string hindi;  // the first Hindi picture
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = RunIn(c.lang, c.flags);
        ASSERT_FALSE(run.dump.is_null());
        EXPECT_EQ(run.dump["language"]["shown"], c.shown);
        const json changed = json::diff(WithoutLanguage(english.dump), WithoutLanguage(run.dump));
        EXPECT_TRUE(changed.empty()) << "the dump reads the English; changed: " << changed.dump().substr(0, 2000);
        if (std::string(c.shown) == "en")
            EXPECT_EQ(run.menu, english.menu) << "the English picture, pixel for pixel";
        else
            EXPECT_NE(run.menu, english.menu) << "the menu's words are drawn in Hindi";
        if (std::string(c.shown) == "hi") {
            if (hindi.empty()) hindi = run.menu;
            EXPECT_EQ(run.menu, hindi) << "Hindi however it is asked for";
        }
    }
}
