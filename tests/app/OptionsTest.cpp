/*
 * Checks the parsing of the command line and the help text against the program's own table of
 * flags, so a flag added without a help line fails. The first test walks that table, then pins
 * single values by hand, rejected ones among them. The second sets environment variables and looks
 * for the resulting folders in the help.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/Options.h"
#include "platform/engine/Errors.h"
#include "support/Environment.h"

using app::Options;

TEST(Options, EveryListedFlagParsesAndHasItsOwnHelpLine) {
    // Keyed by the value's placeholder in the flag table. A flag with a new placeholder stops the
    // test until a sample is added here.
    const std::map<std::string, std::string> samples = {{"DIR", "/tmp/d"}, {"FILE", "f"},    {"WxH", "320x200"},
                                                        {"N", "30"},       {"on|off", "on"}, {"CODE", "hi"}};
    const std::string help = Options::Help();
    ASSERT_GT(Options::Flags().size(), 10u);
    for (const auto& f : Options::Flags()) {
        std::vector<std::string> args{f.name};
        if (*f.value) {
            ASSERT_TRUE(samples.count(f.value)) << f.name << " takes " << f.value;
            args.push_back(samples.at(f.value));
        }
        EXPECT_NO_THROW(Options::Parse(args)) << f.name;
        // The line break, the two spaces and the closing space make the match a whole one: a line
        // for --versions would not count for --version.
        EXPECT_NE(help.find("\n  " + std::string(f.name) + (*f.value ? std::string(" ") + f.value : "") + " "),
                  std::string::npos)
            << f.name << " has no line in:\n" << help;
        EXPECT_NE(std::string(f.help), "") << f.name;
    }
    const auto version = Options::Parse({"--version"});
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.help);
    EXPECT_TRUE(Options::Parse({"-h"}).help);
    EXPECT_THROW(Options::Parse({"--versions"}), engine::ArgumentError);
    // No flag is different from "off": the optional stays empty.
    EXPECT_FALSE(Options::Parse({}).childLock.has_value()) << "the stored lock stays as it is";
    EXPECT_EQ(Options::Parse({"--child-lock", "off"}).childLock, false);
    EXPECT_THROW(Options::Parse({"--child-lock", "yes"}), engine::ArgumentError);
    EXPECT_FALSE(Options::Parse({}).language.has_value());
    // A full locale name is cut down to its language code.
    EXPECT_EQ(Options::Parse({"--language", "hi_IN.UTF-8"}).language, "hi");
    EXPECT_THROW(Options::Parse({"--language", "fr"}), engine::ArgumentError);
}

TEST(Options, HelpNamesTheDataAndPicturesFoldersInUse) {
    testsupport::Environment env({{"TALLYHOP_DATA_DIR", std::nullopt},
                                  {"XDG_DATA_HOME", "/xdg/data"},
                                  {"XDG_PICTURES_DIR", "/xdg/pictures"},
                                  {"HOME", "/home/kid"}});
    std::string help = Options::Help();
    EXPECT_NE(help.find("  data      /xdg/data/org.tallyhop.Slate\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  pictures  /xdg/pictures\n"), std::string::npos) << help;

    // The environment's data folder wins over the XDG one, as it does when the program runs.
    testsupport::Environment data({{"TALLYHOP_DATA_DIR", std::string("/srv/slate")}});
    // Asked for again, because the text follows the environment at the time of the call.
    help = Options::Help();
    EXPECT_NE(help.find("  data      /srv/slate\n"), std::string::npos) << help;
}
