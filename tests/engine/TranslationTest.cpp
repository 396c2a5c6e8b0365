/*
 * Checks the path a message takes to the screen: LanguageChoice picks a language code, UseLanguage
 * loads that language's catalogue from a folder, Tr and TrN look the text up in it, and Fill puts
 * the values into the result. The Fill and LanguageChoice tests are tables of plain inputs and
 * expected outputs. The Translation tests build catalogues in a temporary folder and then switch
 * the language. That switch outlasts the test that made it, so each of them holds an English
 * guard.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <map>
#include <optional>

#include "CatalogueFixture.h"
#include "platform/engine/Errors.h"
#include "platform/engine/LanguageChoice.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Translation.h"
#include "support/Environment.h"
#include "support/TempFolder.h"

using engine::Fill;
using engine::LanguageChoice;
using engine::LanguageSources;

namespace {
// Puts English back after a test that switched the language.
struct English {
    // A destructor, so that English also comes back when a failed ASSERT leaves the test early.
    ~English() { engine::UseLanguage("en", {}); }
};
}  // namespace

// Numbers count from 1 and may stand in any order or repeat. In "{{1}}" only the inner {1} is a
// placeholder, so the outer braces remain and give "{cat.png}".
TEST(Fill, PutsTheArgumentsWhereTheirNumbersStand) {
    struct Case {
        const char* pattern;
        std::string expected;
    } cases[] = {
        {"Move {1} to {2}?", "Move cat.png to Pictures?"},
        {"{2} में {1} ले जाएँ?", "Pictures में cat.png ले जाएँ?"},  // reordered by a translation
        {"{1} and {1}", "cat.png and cat.png"},
        {"no values", "no values"},
        {"{} {x} {1", "{} {x} {1"},  // braces that open no placeholder stay
        {"{{1}}", "{cat.png}"},
    };
    // Every pattern gets both arguments, so the cases that use one or none also show that a spare
    // argument is no error.
    for (const auto& c : cases) EXPECT_EQ(Fill(c.pattern, {"cat.png", "Pictures"}), c.expected) << c.pattern;
}

// With two arguments the valid numbers are 1 and 2: {3} lies past the end and {0} before the
// start, and both must throw rather than stay in the text.
TEST(Fill, AMissingArgumentSaysWhichPlaceholderAndPattern) {
    struct Case {
        const char* pattern;
        const char* placeholder;
    } cases[] = {{"Move {1} to {3}?", "{3}"}, {"Hello {0}", "{0}"}};
    for (const auto& c : cases) {
        try {
            Fill(c.pattern, {"a", "b"});
            // ADD_FAILURE does not return, so the remaining patterns are still tried.
            ADD_FAILURE() << c.pattern << " filled";
        } catch (const engine::ArgumentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.placeholder), std::string::npos) << what;
            EXPECT_NE(what.find(c.pattern), std::string::npos) << what;
        }
    }
}

TEST(LanguageChoice, TheStrongestSourceThatNamesALanguageWeHaveWins) {
    struct Case {
        // The braces fill flag, stored, preferred and locale, strongest first. With {"", "",
        // {"fr", "de"}, "hi_IN.UTF-8"} the first two are empty and neither preferred code is
        // available, so the locale decides and is cut down to "hi". Case, region, encoding and a
        // ";q=" weight do not affect the match.
        LanguageSources sources;
        std::string expected;
    } cases[] = {
        {{"hi", "en", {"en"}, "en_GB.UTF-8"}, "hi"},  // the flag over everything
        {{"en", "hi", {"hi"}, "hi_IN.UTF-8"}, "en"},
        {{"", "hi", {"en"}, "en_US.UTF-8"}, "hi"},            // the stored choice over the system
        {{"", "fr", {}, "hi_IN.UTF-8"}, "hi"},                // a stored code we lack is passed over
        {{"", "", {"fr", "hi", "en"}, "en_US.UTF-8"}, "hi"},  // LANGUAGE's first entry we have
        {{"", "", {"fr", "de"}, "hi_IN.UTF-8"}, "hi"},        // none we have: the locale
        {{"", "", {"hi-IN", "en-US"}, ""}, "hi"},             // the browser's list
        {{"", "", {"en-GB", "hi"}, ""}, "en"},
        {{"", "", {"HI;q=0.9"}, ""}, "hi"},
        {{"", "", {}, "hi_IN.UTF-8"}, "hi"},
        {{"", "", {}, "hi_IN"}, "hi"},
        {{"", "", {}, "en_GB"}, "en"},
        {{"", "", {}, "de_DE.UTF-8"}, "en"},  // unknown
        {{"", "", {}, "C"}, "en"},
        {{"", "", {}, ""}, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageChoice::Choose(c.sources), c.expected)
            << "flag '" << c.sources.flag << "' stored '" << c.sources.stored << "' locale '" << c.sources.locale
            << "'";
}

TEST(LanguageChoice, AFlagNamingALanguageWeLackIsAnError) {
    try {
        // The stored "hi" would be a valid choice, so this shows that an unknown flag throws
        // instead of falling through to the next source.
        LanguageChoice::Choose({"fr", "hi", {}, ""});
        FAIL() << "fr chosen";
    } catch (const engine::ArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("'fr'"), std::string::npos) << e.what();
    }
}

TEST(LanguageChoice, TheEnvironmentCountsLanguageThenLcAllLcMessagesLang) {
    using Env = std::map<std::string, const char*>;
    struct Case {
        // Pointers rather than strings, so a variable that is set but empty stays distinct from
        // one that is absent, which the lookup reports as nullptr. An empty LC_ALL is passed over
        // and LC_MESSAGES supplies "en_GB".
        Env env;
        std::vector<std::string> preferred;
        std::string locale;
    } cases[] = {
        {{{"LANGUAGE", "fr:hi::en"}, {"LC_ALL", "de_DE"}, {"LC_MESSAGES", "en_GB"}, {"LANG", "hi_IN"}},
         {"fr", "hi", "en"},
         "de_DE"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "en_GB"}, {"LANG", "hi_IN"}}, {}, "en_GB"},
        {{{"LANG", "hi_IN.UTF-8"}}, {}, "hi_IN.UTF-8"},
        {{}, {}, ""},
    };
    for (const auto& c : cases) {
        // The lookup is passed in, so the result depends on the case's map and not on the
        // machine's own variables. "fr" stays in the list here: dropping languages we lack is left
        // to Choose.
        const auto sources = LanguageChoice::FromEnvironment([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second;
        });
        EXPECT_EQ(sources.preferred, c.preferred);
        EXPECT_EQ(sources.locale, c.locale);
    }
}

// This machine has no hi_IN.UTF-8 generated (Debian without the locales package): the
// catalogue must still be used, through gettext and through our own reader alike, and numbers
// must keep their '.'.
TEST(Translation, ShowsHindiFromTheCatalogueWithoutTheHindiLocale) {
    TempFolder tmp;
    testsupport::BuildCatalogue(tmp.Path(), "hi", testsupport::kHindiPo);
    // LC_ALL and LC_MESSAGES outrank LANG, and gettext consults LANGUAGE as well, so values left
    // over from the machine could steer the lookup.
    testsupport::Environment env(
        {{"LANG", "hi_IN.UTF-8"}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANGUAGE", std::nullopt}});
    // Declared after tmp and env, so it is destroyed before them and English is back while both
    // still exist.
    English english;
    for (auto lookup : {engine::CatalogueLookup::Platform, engine::CatalogueLookup::Own}) {
        SCOPED_TRACE(lookup == engine::CatalogueLookup::Own ? "own reader" : "gettext");
        ASSERT_TRUE(engine::UseLanguage("hi", tmp.Path(), lookup));
        EXPECT_EQ(engine::Language(), "hi");
        EXPECT_EQ(engine::Tr("My pictures"), "मेरे चित्र");
        EXPECT_EQ(Fill(engine::Tr("Move {1} to {2}?"), {"a.png", "Pictures"}), "a.png को Pictures में ले जाएँ?");
        EXPECT_EQ(engine::Tr("Not in the catalogue"), "Not in the catalogue");
        // TrN only picks the form for the count; {1} is still in the result for Fill to replace.
        EXPECT_EQ(engine::TrN("{1} picture", "{1} pictures", 1), "{1} चित्र");
        EXPECT_EQ(engine::TrN("{1} picture", "{1} pictures", 3), "{1} चित्रों");

        // A null locale only queries the setting and changes nothing.
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        char number[32];
        std::snprintf(number, sizeof number, "%.2f", 1234.5);
        EXPECT_STREQ(number, "1234.50");

        // Back to English inside the loop, so the second lookup cannot pass on Hindi left by the
        // first.
        engine::UseLanguage("en", {});
        EXPECT_EQ(engine::Tr("My pictures"), "My pictures");
        EXPECT_EQ(engine::TrN("{1} picture", "{1} pictures", 3), "{1} pictures");
    }
}

// Another language from the same folder, or the same language from another, shows at once,
// not the translations gettext had cached.
TEST(Translation, ASwitchOfCatalogueShowsAtOnce) {
    TempFolder tmp;
    std::string other = testsupport::kHindiPo;
    // One entry differs from the Hindi catalogue, so the text shown tells which file answered. The
    // searched text must be present, since replace throws when find returns npos.
    other.replace(other.find("मेरे चित्र"), std::string("मेरे चित्र").size(), "चित्र");
    testsupport::BuildCatalogue(tmp / "a", "hi", testsupport::kHindiPo);
    testsupport::BuildCatalogue(tmp / "a", "mr", other);
    testsupport::BuildCatalogue(tmp / "b", "hi", other);
    English english;
    struct Step {
        const char* language;
        const char* folder;
        const char* shown;
    } steps[] = {{"hi", "a", "मेरे चित्र"}, {"mr", "a", "चित्र"}, {"hi", "a", "मेरे चित्र"}, {"hi", "b", "चित्र"}};
    for (const auto& s : steps) {
        ASSERT_TRUE(engine::UseLanguage(s.language, tmp / s.folder));
        EXPECT_EQ(engine::Tr("My pictures"), s.shown) << s.language << " from " << s.folder;
    }
}

TEST(Translation, AMissingOrDamagedCatalogueIsLoggedAndLeavesEnglish) {
    TempFolder tmp;
    // The file sits where the lookup for "hi" expects a catalogue, so it is found and then
    // rejected for its content.
    tmp.Write("bad/hi/LC_MESSAGES/tallyhop-slate.mo", "not a catalogue at all, but long enough");
    English english;
    struct Case {
        std::filesystem::path folder;
        engine::CatalogueLookup lookup;
        const char* says;
    } cases[] = {
        {tmp / "none", engine::CatalogueLookup::Platform, "no catalogue for 'hi'"},
        {tmp / "none", engine::CatalogueLookup::Own, "no catalogue for 'hi'"},
        {tmp / "bad", engine::CatalogueLookup::Own, "damaged catalogue"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the last line read below cannot come from an earlier one.
        engine::PlatformLog::Clear();
        EXPECT_FALSE(engine::UseLanguage("hi", c.folder, c.lookup)) << c.folder;
        EXPECT_EQ(engine::Language(), "en");
        EXPECT_EQ(engine::Tr("My pictures"), "My pictures");
        const auto lines = engine::PlatformLog::Lines();
        // Must be an ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(lines.empty()) << c.folder;
        EXPECT_NE(lines.back().find(c.says), std::string::npos) << lines.back();
    }
}
