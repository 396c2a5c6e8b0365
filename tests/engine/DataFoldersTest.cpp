/*
 * Checks how the user data and pictures folders are found from environment variables and the
 * user-dirs.dirs file, and how the desktop layer brings an earlier data folder to its new place.
 * Each test lays out files below a TempFolder, sets the variables through an Environment object
 * and then asks for the path. That object has to be constructed before the query and stay alive
 * across it, since the lookup works from the process environment.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/DataFolders.h"
#include "platform/sdl/Desktop.h"
#include "support/Environment.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {
using testsupport::Environment;
// Stands for a variable that is not set at all, which the tables keep apart from one set to an
// empty string.
const std::optional<std::string> kUnset;
}  // namespace

// An empty, unset or relative XDG_DATA_HOME gives way to .local/share below HOME. With neither
// variable to go by, the result is an empty path and no exception.
TEST(DataFolders, UserDataFollowsTheXdgBaseDirectories) {
    struct Case {
        std::optional<std::string> xdgDataHome, home;
        std::string expected;
    } cases[] = {
        {"/xdg/data", "/home/kid", "/xdg/data/tallyhop-slate"},
        {"", "/home/kid", "/home/kid/.local/share/tallyhop-slate"},
        {kUnset, "/home/kid", "/home/kid/.local/share/tallyhop-slate"},
        {"relative/data", "/home/kid", "/home/kid/.local/share/tallyhop-slate"},  // not absolute: ignored
        {kUnset, kUnset, ""},
    };
    for (const auto& c : cases) {
        // Both variables are set for each row, so a result never depends on the environment the
        // test run was started in.
        Environment env({{"XDG_DATA_HOME", c.xdgDataHome}, {"HOME", c.home}});
        EXPECT_EQ(engine::DataFolders::UserData(), fs::path(c.expected)) << c.xdgDataHome.value_or("(unset)");
    }
}

// An absolute variable beats the file, and the last assignment in the file beats earlier ones:
// $HOME/A followed by $HOME/B gives B. Commented-out and relative entries count as none and lead
// to Pictures below HOME.
TEST(DataFolders, PicturesComeFromTheEnvironmentThenUserDirsThenTheHomeFolder) {
    TempFolder tmp;
    const std::string home = (tmp / "home").string();
    const std::string config = (tmp / "config").string();
    fs::create_directories(config);
    struct Case {
        std::optional<std::string> env;
        std::optional<std::string> userDirs;  // the file's text; none: no file
        std::string expected;
    } cases[] = {
        {"/media/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/media/pics"},
        {kUnset, "# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
        {"", "  XDG_PICTURES_DIR=\"/srv/photos\"  \r\n", "/srv/photos"},
        {kUnset, "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home + "/B"},
        {kUnset, "#XDG_PICTURES_DIR=\"/commented/out\"\n", home + "/Pictures"},
        {kUnset, "XDG_PICTURES_DIR=\"relative/pics\"\n", home + "/Pictures"},
        {"relative", kUnset, home + "/Pictures"},
        {kUnset, kUnset, home + "/Pictures"},
    };
    for (const auto& c : cases) {
        // Without this, a row that has no file would read the text the row before it left behind.
        fs::remove(fs::path(config) / "user-dirs.dirs");
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // Pictures() looks for it.
        if (c.userDirs) std::ofstream(fs::path(config) / "user-dirs.dirs") << *c.userDirs;
        Environment env({{"XDG_PICTURES_DIR", c.env}, {"XDG_CONFIG_HOME", config}, {"HOME", home}});
        EXPECT_EQ(engine::DataFolders::Pictures(), fs::path(c.expected))
            << c.env.value_or("(unset)") << " / " << c.userDirs.value_or("(no file)");
    }
}

TEST(DataFolders, UserDirsAreReadFromTheHomeConfigFolderByDefault) {
    TempFolder tmp;
    fs::create_directories(tmp / "home/.config");
    std::ofstream(tmp / "home/.config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    // XDG_PICTURES_DIR has to be unset too, because an absolute value there would win before the
    // file is consulted.
    Environment env({{"XDG_PICTURES_DIR", kUnset}, {"XDG_CONFIG_HOME", kUnset}, {"HOME", (tmp / "home").string()}});
    EXPECT_EQ(engine::DataFolders::Pictures(), tmp / "home/Fotos");
}

TEST(DataFolders, TheDesktopMovesDataOfEarlierBuildsIntoTheXdgFolderOnce) {
    TempFolder tmp;
    const auto share = tmp / "share";
    Environment env({{"XDG_DATA_HOME", share.string()}, {"HOME", (tmp / "home").string()}});
    fs::create_directories(share / "Tallyhop/Slate");
    std::ofstream(share / "Tallyhop/Slate/systemfile.sf") << "drawings";

    // Asking for the path is also what triggers the move, so the checks on the two folders must
    // come after this call.
    EXPECT_EQ(sdl::Desktop::PrefPath(), share / "tallyhop-slate");
    EXPECT_EQ(TempFolder::Read(share / "tallyhop-slate/systemfile.sf"), "drawings");
    EXPECT_FALSE(fs::exists(share / "Tallyhop/Slate"));

    // Once the XDG folder exists, an earlier folder is left alone and never merged over it.
    fs::create_directories(share / "Tallyhop/Slate");
    std::ofstream(share / "Tallyhop/Slate/systemfile.sf") << "older";
    EXPECT_EQ(sdl::Desktop::PrefPath(), share / "tallyhop-slate");
    EXPECT_EQ(TempFolder::Read(share / "tallyhop-slate/systemfile.sf"), "drawings");
    EXPECT_EQ(TempFolder::Read(share / "Tallyhop/Slate/systemfile.sf"), "older");
}
