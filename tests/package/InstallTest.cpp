// The installed program: `cmake --install` into a fresh prefix, then the program run from
// there, on the assets it was installed with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/Options.h"
#include "platform/engine/DataFolderMove.h"
#include "platform/services/ImageDecoder.h"
#include "support/Program.h"

namespace fs = std::filesystem;
using testsupport::Quote;
using testsupport::RunCommand;
using testsupport::TempDir;

namespace {
const char* const kAppId = "org.tallyhop.Slate";

ui::TextureRef LoadPng(const fs::path& file) {
    // A file that cannot be opened gives no bytes here and reaches the decoder as empty input, so
    // callers check the texture before they use it.
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return services::ImageDecoder::Decode(bytes, file.string());
}

// Lists the regular files under a folder by their path relative to it, so that trees in different
// places can be compared. Folders themselves are left out, and an empty one goes unnoticed. A root
// that does not exist throws.
std::set<std::string> FilesBelow(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
    return files;
}

// The shell's own command -v does the lookup and exits with 0 when the tool is found. Its output
// is thrown away.
bool OnPath(const std::string& tool) { return RunCommand("command -v " + tool + " >/dev/null").exitCode == 0; }

// One install for the whole suite: it copies the whole tree, and every test reads it.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The outcome is stored here and asserted in SetUp, so after a failed install each test
        // stops with the install's output instead of running on half a tree.
        prefix_ = new TempDir;
        const auto r = RunCommand(Quote(SLATE_CMAKE) + " --install " + Quote(SLATE_BUILD_DIR) + " --prefix " +
                                  Quote(prefix_->Path().string()));
        installOutput_ = new std::string(r.output);
        installed_ = r.exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        delete installOutput_;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << *installOutput_; }

    static fs::path Root() { return prefix_->Path(); }
    static fs::path Data() { return Root() / "share/tallyhop-slate"; }
    // The environment text goes in front of the program on the shell's command line, so it may be
    // a whole env command with its own flags. Arguments are passed on as they are, which is why
    // callers quote their paths.
    static testsupport::RunResult Run(const std::string& args, const std::string& env = "") {
        return RunCommand(env + " " + Quote((Root() / "bin/tallyhop-slate").string()) + " " + args);
    }

    // GoogleTest makes a new fixture object for each test, so what the suite shares has to be
    // static.
    static inline TempDir* prefix_ = nullptr;
    static inline std::string* installOutput_ = nullptr;
    static inline bool installed_ = false;
};
}  // namespace

TEST_F(Installed, LaysOutTheProgramItsAssetsMenuEntryIconsAndManual) {
    EXPECT_EQ(fs::status(Root() / "bin/tallyhop-slate").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // Every asset of the source tree, and what the build made from them.
    std::set<std::string> expected = FilesBelow(SLATE_SOURCE_ASSETS);
    ASSERT_FALSE(expected.empty());
    // The database image is made by the build, so it is not found among the source assets and has
    // to be added by hand.
    expected.insert("database");
    const auto voices = FilesBelow(fs::path(SLATE_BUILD_DIR) / "generated/Sounds");
    EXPECT_GE(voices.size(), 78u) << "the spoken letters and words";
    // Just the .wav clips are expected. Anything else the build leaves in its sound folder must
    // stay out of the install.
    for (const auto& clip : voices)
        if (clip.ends_with(".wav")) expected.insert("Sounds/" + clip);
    // Comparing whole sets catches both an asset that was not installed and a stray file that was.
    EXPECT_EQ(FilesBelow(Data()), expected);
    for (const char* file :
         {"share/applications/org.tallyhop.Slate.desktop", "share/metainfo/org.tallyhop.Slate.metainfo.xml",
          "share/man/man6/tallyhop-slate.6.gz", "share/doc/tallyhop-slate/copyright",
          "share/doc/tallyhop-slate/changelog.gz", "share/locale/hi/LC_MESSAGES/tallyhop-slate.mo"})
        EXPECT_TRUE(fs::is_regular_file(Root() / file)) << file;
    for (int size : {48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const auto icon = Root() / "share/icons/hicolor" / dim / "apps/tallyhop-slate.png";
        ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
        const auto tex = LoadPng(icon);
        ASSERT_TRUE(tex) << icon;
        EXPECT_EQ(tex->width, size);
        EXPECT_EQ(tex->height, size);
        // Square icons with a transparent corner and a solid middle: the board shows.
        EXPECT_EQ(tex->rgba[3], 0) << dim;
        // The offset of the middle pixel is row times width plus column, times four bytes. At size
        // 48 that is (24 * 48 + 24) * 4 = 4704, and its alpha is at 4707.
        const size_t mid = (static_cast<size_t>(size / 2) * static_cast<size_t>(size) + static_cast<size_t>(size / 2)) * 4;
        EXPECT_EQ(tex->rgba[mid + 3], 255) << dim;
    }
}

TEST_F(Installed, ProgramReportsItsVersionAndFolders) {
    auto version = Run("--version");
    EXPECT_EQ(version.exitCode, 0) << version.output;
    // Searching backwards from position 0 can match just at the start, so a result of 0 means that
    // the output begins with the name and version.
    EXPECT_EQ(version.output.rfind(std::string("tallyhop-slate ") + SLATE_VERSION, 0), 0u) << version.output;

    TempDir home;
    // The data folder variable is removed and the XDG ones are emptied, which counts as unset. The
    // program then has to work out its folders from HOME alone, here an empty temporary one.
    const auto help = Run("--help", "env -u TALLYHOP_DATA_DIR HOME=" + Quote(home.Path().string()) +
                                        " XDG_DATA_HOME= XDG_PICTURES_DIR= XDG_CONFIG_HOME=");
    EXPECT_EQ(help.exitCode, 0) << help.output;
    for (const auto& folder : {"data      " + (home / ".local/share/org.tallyhop.Slate").string(),
                               (home / "Pictures").string(), "app data  " + Data().string() + " (read only)"})
        EXPECT_NE(help.output.find(folder), std::string::npos) << folder << " not in:\n" << help.output;
}

TEST_F(Installed, ManualPageNamesEveryFlagHelpPrints) {
    const auto page = RunCommand("gzip -dc " + Quote((Root() / "share/man/man6/tallyhop-slate.6.gz").string()));
    ASSERT_EQ(page.exitCode, 0) << page.output;
    for (const auto& flag : app::Options::Flags()) {
        std::string roff;
        // Manual pages write a hyphen as a backslash and a hyphen, so '--data-dir' becomes
        // '\-\-data\-dir' before it is looked for.
        for (const char* c = flag.name; *c; ++c) roff += *c == '-' ? std::string("\\-") : std::string(1, *c);
        // A flag that takes a value is set with .BI, for a bold name and an italic value, and a
        // plain flag with .B. The leading newline ties the match to the start of a line in the
        // page source.
        EXPECT_NE(page.output.find("\n.B" + std::string(*flag.value ? "I " : " ") + roff), std::string::npos)
            << flag.name << " not in the manual page:\n" << page.output;
    }
}

TEST_F(Installed, AssetFolderHoldsWhatTheDataFolderMoveKnowsAsAssets) {
    // The move has to tell assets from a user's data when both lie in one folder. An asset added
    // to the install but not to its list fails here, and so does a listed name that is no longer
    // installed.
    std::set<std::string> installed, known;
    for (const auto& e : fs::directory_iterator(Data())) installed.insert(e.path().filename().string());
    for (const auto& name : engine::DataFolderMove::AssetNames()) known.insert(name);
    EXPECT_EQ(installed, known);
}

TEST_F(Installed, ProgramRefusesADataFolderThatIsOrLiesInItsAssets) {
    // The first two are the asset folder itself and a folder inside it that does not exist yet.
    // The third is the other way round, a data folder that would contain the assets.
    for (const auto& data : {Data(), Data() / "kid", Root() / "share"}) {
        const auto r = Run("--headless --frames 1 --data-dir " + Quote(data.string()));
        EXPECT_EQ(r.exitCode, 4) << data << ": " << r.output;
        EXPECT_NE(r.output.find("the asset folder '" + Data().string() + "'"), std::string::npos) << r.output;
        // The missing lock file shows that the program gave up before it claimed the folder.
        EXPECT_FALSE(fs::exists(data / ".slate.lock")) << "nothing is written there";
    }
}

namespace {
// A user's own install into ~/.local, run with that home and no data folder named.
class HomeInstall : public ::testing::Test {
protected:
    // Unlike the shared install above, this one is made afresh for each test, because the tests
    // delete files from it and add others.
    void SetUp() override { ASSERT_EQ(Install(), 0) << installOutput_; }

    int Install() {
        const auto r = RunCommand(Quote(SLATE_CMAKE) + " --install " + Quote(SLATE_BUILD_DIR) + " --prefix " +
                                  Quote(Prefix().string()));
        installOutput_ = r.output;
        return r.exitCode;
    }
    fs::path Prefix() const { return tmp_ / "home/.local"; }
    fs::path Assets() const { return Prefix() / "share/tallyhop-slate"; }
    // The data folder sits beside the asset folder under share, and just the name keeps the two
    // apart.
    fs::path DataFolder() const { return Prefix() / "share/org.tallyhop.Slate"; }

    // The headless program drawing `strokes` strokes; the dump.
    nlohmann::json Draw(int strokes, const std::string& dataDir = "") {
        // Writes an input script of horizontal drags, 60 pixels below one another, so two strokes
        // run at heights 300 and 360. The program then plays it, and the dump it leaves is parsed
        // and returned.
        std::ofstream script(tmp_ / "draw.script");
        script << "frames 2\n";
        for (int i = 0; i < strokes; ++i) script << "drag 300 " << 300 + 60 * i << " 900 " << 300 + 60 * i << " 12\n";
        script << "frames 2\n";
        // Closing flushes the script to disk. The program starts while this stream is still in
        // scope and could otherwise read an incomplete file.
        script.close();
        // A dump from an earlier call would be taken for this run's result if the program failed
        // before writing its own.
        fs::remove(tmp_ / "dump.json");
        // Both variables that could name another data folder are removed, so the program uses the
        // home given here. The timeout turns a program that hangs into a failed exit code after a
        // minute.
        const auto r = RunCommand("env -u TALLYHOP_DATA_DIR -u XDG_DATA_HOME HOME=" + Quote((tmp_ / "home").string()) +
                                  " timeout 60 " + Quote((Prefix() / "bin/tallyhop-slate").string()) + " --headless" +
                                  (dataDir.empty() ? "" : " --data-dir " + Quote(dataDir)) + " --script " +
                                  Quote((tmp_ / "draw.script").string()) + " --dump " + Quote((tmp_ / "dump.json").string()));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(tmp_ / "dump.json");
        // Without a dump the result is a null value. Looking up keys in it gives null again with a
        // size of 0, so the caller's count fails instead of the test crashing.
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    }

    TempDir tmp_;
    std::string installOutput_;
};
}  // namespace

TEST_F(HomeInstall, KeepsTheDrawingsApartFromTheProgramAndThroughAnUninstall) {
    // The list is taken before the program first runs, so it holds the files of the install and
    // none of the user's data.
    std::set<std::string> installed;
    for (const auto& e : fs::recursive_directory_iterator(Prefix()))
        if (!e.is_directory()) installed.insert(e.path().string());
    ASSERT_EQ(Draw(1)["canvas"]["recorded"].size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(DataFolder() / "Drawings.db"));
    EXPECT_FALSE(fs::exists(Assets() / "Drawings.db"));

    // Uninstalled: every file the install made, then the folders left empty.
    for (const auto& file : installed) fs::remove(file);
    // Each pass removes one empty folder and starts the walk again, since a parent may become
    // empty only after its child has gone: share/man/man6 goes first, then share/man. The loop
    // ends when a pass finds nothing to remove, and the folder with the drawings stays because it
    // is not empty.
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = fs::recursive_directory_iterator(Prefix()); it != fs::recursive_directory_iterator(); ++it)
            if (it->is_directory() && fs::is_empty(it->path())) {
                fs::remove(it->path());
                removed = true;
                break;
            }
    }
    EXPECT_FALSE(fs::exists(Assets()));
    EXPECT_FALSE(fs::exists(Prefix() / "bin"));
    EXPECT_TRUE(fs::is_regular_file(DataFolder() / "Drawings.db"));

    // Installed again, the slate shows the drawing it had.
    ASSERT_EQ(Install(), 0) << installOutput_;
    // No stroke is drawn in this run, so the one recorded has to come from the database that
    // outlived the uninstall.
    EXPECT_EQ(Draw(0)["canvas"]["recorded"].size(), 1u);
}

TEST_F(HomeInstall, MovesTheDataAnEarlierVersionKeptAmongTheAssets) {
    // An earlier version kept its data in the folder this install puts its assets in.
    const auto before = FilesBelow(Assets());
    // A real run in a separate folder produces the old data, so the files have the form the
    // program itself writes.
    ASSERT_EQ(Draw(2, (tmp_ / "earlier").string())["canvas"]["recorded"].size(), 2u);
    std::set<std::string> data;
    for (const auto& e : fs::directory_iterator(tmp_ / "earlier")) {
        // The lock belongs to the run that made it and is not part of the data to carry over.
        if (e.path().filename() == ".slate.lock") continue;
        data.insert(e.path().filename().string());
        fs::copy(e.path(), Assets() / e.path().filename(), fs::copy_options::recursive);
    }
    // Without the drawings among the copied files, the rest of the test would say nothing about
    // moving them.
    ASSERT_TRUE(data.count("Drawings.db"));

    // This run names no data folder. It has to find the files among the assets, move them to the
    // default folder and show both strokes from there.
    EXPECT_EQ(Draw(0)["canvas"]["recorded"].size(), 2u);
    EXPECT_EQ(FilesBelow(Assets()), before);
    for (const auto& name : data) EXPECT_TRUE(fs::exists(DataFolder() / name)) << name;
}

TEST_F(Installed, ProgramRunsHeadlessOnTheInstalledAssets) {
    TempDir work;
    const auto script = work / "tap.script";
    // The stream is a temporary that ends with this statement, so the script is written and closed
    // before the program is started.
    std::ofstream(script) << "frames 2\ntap RedColorButton\ndrag 300 400 900 400 20\nframes 2\n";
    const auto shot = work / "out.png";
    const auto r = Run("--headless --data-dir " + Quote((work / "data").string()) + " --script " +
                       Quote(script.string()) + " --dump " + Quote((work / "dump.json").string()) +
                       " --frames 5 --screenshot " + Quote(shot.string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // A missing sound, catalogue or database image says so on standard error.
    EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
    std::ifstream in(work / "dump.json");
    const auto dump = nlohmann::json::parse(in);
    bool tapSound = false;
    // The tap on the colour button should leave a sound event for the tap clip. Seeing it shows
    // that the input script reached the interface.
    for (const auto& e : dump["events"]) tapSound = tapSound || (e["kind"] == "sound" && e["clip"] == "Sounds/onec/ButtonTap");
    EXPECT_TRUE(tapSound) << dump["events"].dump();
    EXPECT_EQ(dump["canvas"]["recorded"].size(), 1u);

    // The same picture as the program in the build tree draws.
    const auto built = work / "built.png";
    // The same script runs on a data folder of its own. With the first one, the stroke already
    // stored there would be in the picture as well.
    const auto b = testsupport::RunProgram("--headless --data-dir " + Quote((work / "data2").string()) + " --script " +
                                           Quote(script.string()) + " --frames 5 --screenshot " + Quote(built.string()));
    ASSERT_EQ(b.exitCode, 0) << b.output;
    const auto a = LoadPng(shot), c = LoadPng(built);
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->width, 1280);
    EXPECT_EQ(a->height, 720);
    // The pixels have to match exactly, so an asset that differs between the two trees and shows
    // on this screen is noticed.
    EXPECT_TRUE(a->rgba == c->rgba);
}

// The installed catalogue is found beside the installed program, with no Hindi locale on the
// machine: its screens and its --help speak Hindi, and --language en takes it back.
TEST_F(Installed, ProgramShowsHindiFromItsInstalledCatalogue) {
    TempDir work;
    // LC_ALL and LANGUAGE take precedence over LANG, so both are removed to let the Hindi setting
    // decide.
    const std::string env = "env -u LC_ALL -u LANGUAGE LANG=hi_IN.UTF-8";
    struct Case {
        const char* flags;
        const char* shown;
    } cases[] = {{"", "hi"}, {"--language en", "en"}};
    for (const auto& c : cases) {
        const auto dump = work / (std::string(c.shown) + ".json");
        // Each case has a data folder and a dump of its own, so nothing that one run stores can
        // affect the language of the other.
        const auto r = Run("--headless --frames 2 " + std::string(c.flags) + " --data-dir " +
                               Quote((work / c.shown).string()) + " --dump " + Quote(dump.string()),
                           env);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("no catalogue"), std::string::npos) << r.output;
        std::ifstream in(dump);
        EXPECT_EQ(nlohmann::json::parse(in)["language"]["shown"], c.shown) << c.flags;
    }
    const auto help = Run("--help", env);
    EXPECT_NE(help.output.find("फ़ोल्डर:"), std::string::npos) << help.output;
}

TEST_F(Installed, MenuEntryAndMetadataPassTheirValidators) {
    // A missing validator fails the test rather than skipping it, so a pass means that both checks
    // really ran.
    for (const char* tool : {"desktop-file-validate", "appstreamcli"})
        ASSERT_TRUE(OnPath(tool)) << tool << " is not installed (scripts/setup installs it)";
    const auto desktop = RunCommand("desktop-file-validate " +
                                    Quote((Root() / "share/applications" / (std::string(kAppId) + ".desktop")).string()));
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    // Hints may stay (KidsGame could also name Game, a second main category); nothing worse.
    EXPECT_EQ(desktop.output.find("error"), std::string::npos) << desktop.output;
    EXPECT_EQ(desktop.output.find("warning"), std::string::npos) << desktop.output;
    // The --no-net flag keeps the validator from fetching the addresses in the metadata, so the
    // result does not depend on a connection.
    const auto meta = RunCommand("appstreamcli validate --no-net " +
                                 Quote((Root() / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml")).string()));
    EXPECT_EQ(meta.exitCode, 0) << meta.output;
    // Both carry their Hindi: a Hindi desktop shows the menu entry's name in it.
    const std::string entry = TempFolder::Read(Root() / "share/applications" / (std::string(kAppId) + ".desktop"));
    // The newlines on both sides make this match a whole line, so a longer or shorter name would
    // fail.
    EXPECT_NE(entry.find("\nName[hi]=टैलीहॉप स्लेट\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nComment[hi]="), std::string::npos) << entry;
    const std::string metainfo = TempFolder::Read(Root() / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<summary xml:lang=\"hi\">"), std::string::npos) << metainfo;
}

namespace {
// The Debian package scripts/package built from this tree ($SLATE_DEB; scripts/package --check
// sets it).
class Package : public ::testing::Test {
protected:
    void SetUp() override {
        const char* deb = std::getenv("SLATE_DEB");
        ASSERT_TRUE(deb && fs::is_regular_file(deb))
            << "SLATE_DEB names no .deb: run these checks with scripts/package --check";
        deb_ = deb;
    }

    std::string Deb() const { return Quote(deb_.string()); }

    fs::path deb_;
};

// Splits on spaces and line breaks into a set, which drops repeats and makes the order of package
// names irrelevant.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.insert(w);
    return words;
}
}  // namespace

TEST_F(Package, DependsOnThePackagesOfTheLibrariesItLinksAndTheFonts) {
    // The package of every library the program names as needed, in the folder the loader finds
    // it in (a host may hold other architectures' copies too), looked up without the package.
    const std::string program = Quote(SLATE_PROGRAM);
    // The loop takes each library marked NEEDED, asks ldd for its folder and searches the package
    // database by the last part of that folder and the file name. Using just the last part lets
    // the search match whether the package lists the file under /lib or /usr/lib. A result such as
    // 'libsdl2-2.0-0:amd64: /usr/lib/...' is cut at the first colon to leave the name.
    const auto linked = RunCommand("objdump -p " + program + " | awk '/NEEDED/ {print $2}' | while read -r lib; do"
                                   " dir=$(ldd " + program + " | awk -v l=\"$lib\" '$1 == l {print $3}' | xargs dirname);"
                                   " dpkg -S \"*/${dir##*/}/$lib\"; done | cut -d: -f1 | sort -u");
    ASSERT_EQ(linked.exitCode, 0) << linked.output;
    std::set<std::string> expected = Words(linked.output);
    // A pipeline's exit code is that of its last command, here sort, so a failure further up may
    // not show in it. Finding a library that must be there proves the lookup worked.
    ASSERT_TRUE(expected.count("libsdl2-2.0-0")) << linked.output;
    // The fonts are files the program reads and not libraries it links, so the lookup above cannot
    // find them.
    expected.insert("fonts-dejavu-core");
    expected.insert("fonts-lohit-deva");
    // libcurl is opened at run time: its package for this machine's architecture.
    const auto opened = RunCommand("dpkg -S '*/libcurl.so.4' | grep \":$(dpkg --print-architecture):\" | cut -d: -f1");
    ASSERT_EQ(opened.exitCode, 0) << opened.output;
    // The package's name is looked up instead of written here. Exactly one must own the library,
    // since the name is taken from the front of the set.
    ASSERT_EQ(Words(opened.output).size(), 1u) << opened.output;
    expected.insert(*Words(opened.output).begin());

    // "a (>= 1), b" to the names alone.
    const auto depends = RunCommand("dpkg-deb -f " + Deb() + " Depends | tr ',' '\\n' | sed 's/(.*)//'");
    ASSERT_EQ(depends.exitCode, 0) << depends.output;
    EXPECT_EQ(Words(depends.output), expected) << depends.output;
    // No development package (fonts-lohit-deva only has the letters in its name).
    for (const auto& name : Words(depends.output)) EXPECT_FALSE(name.ends_with("-dev")) << name;
}

TEST_F(Package, UnpackedProgramRunsFromUsrBinOnItsOwnFiles) {
    TempDir root;
    // The files are just unpacked into a temporary root. Nothing is installed on the machine and
    // no package scripts run.
    const auto unpack = RunCommand("dpkg-deb -x " + Deb() + " " + Quote(root.Path().string()));
    ASSERT_EQ(unpack.exitCode, 0) << unpack.output;
    for (const char* file :
         {"usr/share/applications/org.tallyhop.Slate.desktop", "usr/share/metainfo/org.tallyhop.Slate.metainfo.xml",
          "usr/share/locale/hi/LC_MESSAGES/tallyhop-slate.mo", "usr/share/icons/hicolor/48x48/apps/tallyhop-slate.png",
          "usr/share/tallyhop-slate/database", "usr/share/doc/tallyhop-slate/copyright"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    const std::string entry = TempFolder::Read(root / "usr/share/applications/org.tallyhop.Slate.desktop");
    EXPECT_NE(entry.find("\nName[hi]=टैलीहॉप स्लेट\n"), std::string::npos) << entry;

    // The program is started from the temporary root, not from /usr, so it has to find its assets
    // from where it lies itself.
    const std::string program = Quote((root / "usr/bin/tallyhop-slate").string());
    const auto version = RunCommand(program + " --version");
    EXPECT_EQ(version.exitCode, 0) << version.output;
    EXPECT_EQ(version.output.rfind(std::string("tallyhop-slate ") + SLATE_VERSION, 0), 0u) << version.output;

    TempDir work;
    const auto r = RunCommand(program + " --headless --data-dir " + Quote((work / "data").string()) +
                              " --frames 5 --screenshot " + Quote((work / "out.png").string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
    const auto shot = LoadPng(work / "out.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
}

TEST(SourcePackage, BuildsWithWhatTheSetupListsInstall) {
    // Every package the source package builds with is one scripts/setup installs for building
    // and testing, so CI, which installs through it, builds what a distribution would.
    const fs::path source = fs::path(SLATE_SOURCE_ASSETS).parent_path();
    // The first sed prints from the Build-Depends line to the next line that starts with a
    // capital, and the second drops those two outer lines. Commas, spaces, build profiles and
    // versions are then removed, so an entry like 'libsdl2-dev (>= 2.0),' is left as
    // 'libsdl2-dev'.
    const auto depends = RunCommand("cd " + Quote(source.string()) +
                                    " && sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed '1d;$d'"
                                    " | tr -d ' ,' | sed 's/<.*>//; s/(.*)//'");
    ASSERT_EQ(depends.exitCode, 0) << depends.output;
    auto needed = Words(depends.output);
    ASSERT_TRUE(needed.count("libsdl2-dev")) << depends.output;
    // This entry sets the level of the packaging tools and is not a library to build with. The
    // package list is checked for debhelper below instead.
    needed.erase("debhelper-compat");
    const auto lists = RunCommand(Quote((source / "scripts/setup").string()) + " --list test");
    ASSERT_EQ(lists.exitCode, 0) << lists.output;
    for (const auto& name : needed) EXPECT_TRUE(Words(lists.output).count(name)) << name << " is not in scripts/setup test";
    // What the package list adds for dh.
    const auto package = RunCommand(Quote((source / "scripts/setup").string()) + " --list package");
    EXPECT_TRUE(Words(package.output).count("debhelper")) << package.output;
    EXPECT_TRUE(Words(package.output).count("build-essential")) << package.output;
}
