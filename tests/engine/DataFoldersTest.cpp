/*
 * Checks where the user's data and pictures are looked for, how data from an earlier folder is
 * brought to the present one, and that data and assets may not overlap. Where there are several
 * cases they stand in a table, and a row sets up its variables or files, makes the call and
 * compares the whole result. Plant and Read turn maps into folder trees and back, so a move is
 * checked by comparing maps. The read-only and writable folders are static settings in
 * DataFolders, set before the call that reads them.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/engine/DataFolderMove.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Errors.h"
#include "platform/sdl/Desktop.h"
#include "support/Environment.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {
using testsupport::Environment;
// A variable that is not set, as distinct from one set to an empty string; the tables try both,
// and both fall through to the next source.
const std::optional<std::string> kUnset;
}  // namespace

// An absolute XDG_DATA_HOME wins; when it is unset, empty or relative the path is built under
// HOME, and with no HOME either the result is an empty path rather than an error.
TEST(DataFolders, UserDataFollowsTheXdgBaseDirectories) {
    struct Case {
        std::optional<std::string> xdgDataHome, home;
        std::string expected;
    } cases[] = {
        {"/xdg/data", "/home/kid", "/xdg/data/org.tallyhop.Slate"},
        {"", "/home/kid", "/home/kid/.local/share/org.tallyhop.Slate"},
        {kUnset, "/home/kid", "/home/kid/.local/share/org.tallyhop.Slate"},
        {"relative/data", "/home/kid", "/home/kid/.local/share/org.tallyhop.Slate"},  // not absolute: ignored
        {kUnset, kUnset, ""},
    };
    for (const auto& c : cases) {
        Environment env({{"XDG_DATA_HOME", c.xdgDataHome}, {"HOME", c.home}});
        EXPECT_EQ(engine::DataFolders::UserData(), fs::path(c.expected)) << c.xdgDataHome.value_or("(unset)");
    }
}

// An absolute variable wins, then the last usable line of user-dirs.dirs, then Pictures under the
// home folder. Lines for $HOME/A and $HOME/B give B; blanks around the line and a CRLF ending are
// accepted, while a commented or relative entry is passed over.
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
        // The rows share one config folder, so a row without a file would otherwise read the one
        // the row before it left.
        fs::remove(fs::path(config) / "user-dirs.dirs");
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
    Environment env({{"XDG_PICTURES_DIR", kUnset}, {"XDG_CONFIG_HOME", kUnset}, {"HOME", (tmp / "home").string()}});
    EXPECT_EQ(engine::DataFolders::Pictures(), tmp / "home/Fotos");
}

namespace {
// A folder tree as relative file name to content.
using Tree = std::map<std::string, std::string>;

// Adds to whatever is already there. The stream is a temporary, so a file is written out and
// closed before the next one starts.
void Plant(const fs::path& root, const Tree& tree) {
    for (const auto& [name, content] : tree) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << content;
    }
}

// A missing root gives an empty tree, just like an empty folder, and empty subfolders do not show;
// where the difference matters a test asks fs::exists as well.
Tree Read(const fs::path& root) {
    Tree tree;
    if (!fs::exists(root)) return tree;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) tree[fs::relative(e.path(), root).string()] = TempFolder::Read(e.path());
    return tree;
}

const Tree kAssets = {{"Categories.json", "{\"installed\":1}"}, {"data1.0", "CREATE TABLE t(x);"},
                      {"database", "SQLite image"}, {"Sounds/onec/ButtonTap.wav", "RIFF tap"}};
const std::string kAside = std::string(engine::DataFolderMove::SET_ASIDE) + "/";
}  // namespace

TEST(DataFolders, TheDesktopMovesTheDataOfAnEarlierVersionIntoTheAppIdFolderOnce) {
    TempFolder tmp;
    const auto share = tmp / "share";
    Environment env({{"XDG_DATA_HOME", share.string()}, {"HOME", (tmp / "home").string()}});
    engine::DataFolders::SetReadOnly(tmp / "usr/share/tallyhop-slate");
    Plant(share / "Tallyhop/Slate", {{"systemfile.sf", "drawings"}});

    EXPECT_EQ(sdl::Desktop::PrefPath(), share / "org.tallyhop.Slate");
    EXPECT_EQ(Read(share / "org.tallyhop.Slate"), (Tree{{"systemfile.sf", "drawings"}}));
    EXPECT_FALSE(fs::exists(share / "Tallyhop/Slate"));

    // Once the new folder exists, an earlier one is left alone and never merged over it.
    Plant(share / "tallyhop-slate", {{"systemfile.sf", "older"}});
    EXPECT_EQ(sdl::Desktop::PrefPath(), share / "org.tallyhop.Slate");
    EXPECT_EQ(Read(share / "org.tallyhop.Slate"), (Tree{{"systemfile.sf", "drawings"}}));
    EXPECT_EQ(Read(share / "tallyhop-slate"), (Tree{{"systemfile.sf", "older"}}));
}

TEST(DataFolders, TheMoveSetsAsideWhatAnInstallLeftAndKeepsTheChildsData) {
    struct Case {
        const char* name;
        Tree tallyhopSlate, tallyhopUpper;      // the two earlier folders, newest first
        Tree moved, leftInTallyhopSlate, leftInUpper;
    } cases[] = {
        {"the newer earlier folder wins", {{"Drawings.db", "new"}}, {{"Drawings.db", "old"}},
         {{"Drawings.db", "new"}}, {}, {{"Drawings.db", "old"}}},
        {"asset copies set aside, a downloaded catalogue kept",
         {{"Drawings.db", "d"}, {"prefs.json", "p"}, {"Categories.json", "{\"downloaded\":2}"},
          {"data1.0", "older script"}, {"database", "SQLite image"}, {"Sounds/onec/ButtonTap.wav", "RIFF old tap"}},
         {},
         {{"Drawings.db", "d"}, {"prefs.json", "p"}, {"Categories.json", "{\"downloaded\":2}"},
          {kAside + "data1.0", "older script"}, {kAside + "database", "SQLite image"},
          {kAside + "Sounds/onec/ButtonTap.wav", "RIFF old tap"}},
         {}, {}},
        {"a catalogue the same as the installed one is an asset copy",
         {{"Categories.json", "{\"installed\":1}"}, {"TallyhopDB.db", "db"}}, {},
         {{kAside + "Categories.json", "{\"installed\":1}"}, {"TallyhopDB.db", "db"}}, {}, {}},
        {"nothing earlier, nothing made", {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        const auto share = tmp / "share", assets = tmp / "usr/share/tallyhop-slate";
        Plant(assets, kAssets);
        if (!c.tallyhopSlate.empty()) Plant(share / "tallyhop-slate", c.tallyhopSlate);
        if (!c.tallyhopUpper.empty()) Plant(share / "Tallyhop/Slate", c.tallyhopUpper);
        // The folders are tried in the order given and the first that exists is taken; a later one
        // is neither merged nor removed, as the row with new and old Drawings.db shows.
        const bool moved = engine::DataFolderMove::Once(share / "org.tallyhop.Slate",
                                                        {share / "tallyhop-slate", share / "Tallyhop/Slate"}, assets);
        EXPECT_EQ(moved, !c.tallyhopSlate.empty() || !c.tallyhopUpper.empty());
        EXPECT_EQ(Read(share / "org.tallyhop.Slate"), c.moved);
        EXPECT_EQ(Read(share / "tallyhop-slate"), c.leftInTallyhopSlate);
        EXPECT_EQ(Read(share / "Tallyhop/Slate"), c.leftInUpper);
        EXPECT_EQ(Read(assets), kAssets);
        // The move gathers its files under this name before the folder gets its final one, so
        // nothing may stay there after success.
        EXPECT_FALSE(fs::exists(share / "org.tallyhop.Slate.part"));
    }
}

TEST(DataFolders, AnInstallSharingTheEarlierFolderKeepsItsAssetsThere) {
    // `cmake --install --prefix ~/.local` put the assets where the data used to live.
    TempFolder tmp;
    const auto share = tmp / "home/.local/share";
    Tree shared = kAssets;
    shared.insert({{"Drawings.db", "d"}, {"prefs.json", "p"}, {".slate.lock", "1"}});
    Plant(share / "tallyhop-slate", shared);
    // The assets path ends in a slash and the earlier folder does not, yet they are one folder and
    // must be known as such: the asset files stay where they are instead of being set aside, and
    // the rest moves.
    EXPECT_TRUE(engine::DataFolderMove::Once(share / "org.tallyhop.Slate", {share / "tallyhop-slate"},
                                             share / "tallyhop-slate/"));
    EXPECT_EQ(Read(share / "org.tallyhop.Slate"), (Tree{{"Drawings.db", "d"}, {"prefs.json", "p"}, {".slate.lock", "1"}}));
    EXPECT_EQ(Read(share / "tallyhop-slate"), kAssets);
}

TEST(DataFolders, AMoveCutShortGoesOnAtTheNextStart) {
    TempFolder tmp;
    const auto share = tmp / "share", assets = tmp / "assets";
    Plant(assets, kAssets);
    // The state after a stop half way: Drawings.db has reached the .part folder and prefs.json has
    // not left the old one. The move must add to the .part folder and not start afresh, or the
    // drawings would be lost.
    Plant(share / "org.tallyhop.Slate.part", {{"Drawings.db", "d"}});
    Plant(share / "tallyhop-slate", {{"prefs.json", "p"}, {"database", "SQLite image"}});
    EXPECT_TRUE(engine::DataFolderMove::Once(share / "org.tallyhop.Slate", {share / "tallyhop-slate"}, assets));
    EXPECT_EQ(Read(share / "org.tallyhop.Slate"),
              (Tree{{"Drawings.db", "d"}, {"prefs.json", "p"}, {kAside + "database", "SQLite image"}}));
    EXPECT_FALSE(fs::exists(share / "org.tallyhop.Slate.part"));
}

TEST(DataFolders, TheDataAndTheAssetsMustLieApart) {
    TempFolder tmp;
    const auto assets = tmp / "share/tallyhop-slate";
    fs::create_directories(assets);
    // Lets the rows reach the assets by another name; link/data also asks about a folder that does
    // not exist yet.
    fs::create_directory_symlink(assets, tmp / "link");
    struct Case {
        fs::path data;
        bool apart;
    } cases[] = {
        {tmp / "share/org.tallyhop.Slate", true},
        {tmp / "share/tallyhop-slate2", true},  // a common prefix is not a parent
        {assets, false},
        {tmp / "share/tallyhop-slate/", false},
        {tmp / "share/tallyhop-slate/data", false},
        {tmp / "share", false},
        {tmp / "share/../share/tallyhop-slate", false},
        {tmp / "link", false},
        {tmp / "link/data", false},
    };
    for (const auto& c : cases) {
        engine::DataFolders::SetReadOnly(assets);
        // CheckApart takes no arguments and reads these two settings, so both are set for the row
        // before it is called.
        engine::DataFolders::SetWritable(c.data);
        EXPECT_EQ(engine::DataFolders::Overlap(c.data, assets), !c.apart) << c.data;
        if (c.apart) {
            EXPECT_NO_THROW(engine::DataFolders::CheckApart()) << c.data;
        } else {
            try {
                engine::DataFolders::CheckApart();
                // Does not end the test, unlike FAIL, so the remaining rows still run.
                ADD_FAILURE() << c.data << " was let through";
            } catch (const engine::IOError& e) {
                EXPECT_NE(std::string(e.what()).find(assets.string()), std::string::npos) << e.what();
            }
        }
    }
}
