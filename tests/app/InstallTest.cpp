// The installed program: `cmake --install` into a fresh prefix, then the program run from
// there, on the assets it was installed with.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "platform/services/ImageDecoder.h"
#include "support/Program.h"

namespace fs = std::filesystem;
using testsupport::Quote;
using testsupport::RunCommand;
using testsupport::TempDir;

namespace {
// The validator test builds both file names from this id, while the layout test spells them out,
// so a new id has to be changed in both places.
const char* const kAppId = "org.tallyhop.Slate";

// Reads the file in binary and decodes it from memory. A file that cannot be opened gives an empty
// byte vector instead of an error here, so callers check the returned reference before they use
// it.
ui::TextureRef LoadPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return services::ImageDecoder::Decode(bytes, file.string());
}

// Paths are relative to the root, so two trees in different places compare as plain sets. Only
// regular files are listed, so an empty folder goes unnoticed; a root that does not exist makes
// the iterator throw.
std::set<std::string> FilesBelow(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
    return files;
}

// The shell's own lookup decides, by exit code alone. The name goes into the command line
// unquoted, so pass a bare command name.
bool OnPath(const std::string& tool) { return RunCommand("command -v " + tool + " >/dev/null").exitCode == 0; }

// One install for the whole suite: it copies the whole tree, and every test reads it.
class Installed : public ::testing::Test {
protected:
    // Runs once before the first test. It only records the outcome; SetUp turns a failed install
    // into a failure of each test, with the installer's output.
    static void SetUpTestSuite() {
        prefix_ = new TempDir;
        // The --prefix option overrides the prefix the build was configured with, so nothing is
        // written to the system's own folders.
        const auto r = RunCommand(Quote(SLATE_CMAKE) + " --install " + Quote(SLATE_BUILD_DIR) + " --prefix " +
                                  Quote(prefix_->path().string()));
        installOutput_ = new std::string(r.output);
        installed_ = r.exitCode == 0;
    }
    // The folder is held by pointer so that it lives from the first test to the last and is
    // destroyed here, not at program exit.
    static void TearDownTestSuite() {
        delete prefix_;
        delete installOutput_;
    }
    // A fatal failure in SetUp keeps the test's body from running, so no test looks at a
    // half-copied tree.
    void SetUp() override { ASSERT_TRUE(installed_) << *installOutput_; }

    static fs::path Root() { return prefix_->path(); }
    static fs::path Data() { return Root() / "share/tallyhop-slate"; }
    // The environment text comes before the program's path, so it can be plain assignments or a
    // whole `env -u ...` command. Both strings are pasted in as shell text: callers quote their
    // own paths.
    static testsupport::RunResult Run(const std::string& args, const std::string& env = "") {
        return RunCommand(env + " " + Quote((Root() / "bin/tallyhop-slate").string()) + " " + args);
    }

    static inline TempDir* prefix_ = nullptr;
    static inline std::string* installOutput_ = nullptr;
    static inline bool installed_ = false;
};
}  // namespace

TEST_F(Installed, LaysOutTheProgramItsAssetsMenuEntryIconsAndManual) {
    EXPECT_EQ(fs::status(Root() / "bin/tallyhop-slate").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // Every asset of the source tree, and what the build made from them.
    std::set<std::string> expected = FilesBelow(SLATE_SOURCE_ASSETS);
    // With a wrong source path the comparison below would be against next to nothing, so the test
    // stops here.
    ASSERT_FALSE(expected.empty());
    expected.insert("database");
    // Equality of sets works both ways: a file left out of the install fails, and so does a stray
    // one that was installed without being an asset.
    EXPECT_EQ(FilesBelow(Data()), expected);
    for (const char* file : {"share/applications/org.tallyhop.Slate.desktop", "share/metainfo/org.tallyhop.Slate.metainfo.xml",
                             "share/man/man6/tallyhop-slate.6.gz", "share/doc/tallyhop-slate/copyright",
                             "share/doc/tallyhop-slate/changelog.gz"})
        EXPECT_TRUE(fs::is_regular_file(Root() / file)) << file;
    for (int size : {48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        // For 48 this is share/icons/hicolor/48x48/apps/tallyhop-slate.png. The decoded width and
        // height are then held against the folder's name.
        const auto icon = Root() / "share/icons/hicolor" / dim / "apps/tallyhop-slate.png";
        ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
        const auto tex = LoadPng(icon);
        ASSERT_TRUE(tex) << icon;
        EXPECT_EQ(tex->width, size);
        EXPECT_EQ(tex->height, size);
        // Square icons with a transparent corner and a solid middle: the board shows.
        EXPECT_EQ(tex->rgba[3], 0) << dim;
        // Byte offset of the middle pixel, at four bytes a pixel. For 48 it is (24 * 48 + 24) * 4
        // = 4704, so the alpha read below is byte 4707; the corner's alpha is byte 3.
        const size_t mid = (static_cast<size_t>(size / 2) * static_cast<size_t>(size) + static_cast<size_t>(size / 2)) * 4;
        EXPECT_EQ(tex->rgba[mid + 3], 255) << dim;
    }
}

TEST_F(Installed, ProgramReportsItsVersionAndFolders) {
    auto version = Run("--version");
    EXPECT_EQ(version.exitCode, 0) << version.output;
    // rfind with position 0 can match only at the very start, so the output must begin with the
    // name and version; more text may follow.
    EXPECT_EQ(version.output.rfind(std::string("tallyhop-slate ") + SLATE_VERSION, 0), 0u) << version.output;

    TempDir home;
    // Here env removes the data folder override, empties the XDG variables and points HOME at an
    // empty folder, so the machine's own settings cannot leak into the answer. What is left are
    // the defaults below HOME.
    const auto help = Run("--help", "env -u TALLYHOP_DATA_DIR HOME=" + Quote(home.path().string()) +
                                        " XDG_DATA_HOME= XDG_PICTURES_DIR= XDG_CONFIG_HOME=");
    EXPECT_EQ(help.exitCode, 0) << help.output;
    // The last entry shows that the program finds its assets under the prefix it was installed to,
    // not in the build tree.
    for (const auto& folder : {(home / ".local/share/tallyhop-slate").string(), (home / "Pictures").string(),
                               Data().string() + " (read only)"})
        EXPECT_NE(help.output.find(folder), std::string::npos) << folder << " not in:\n" << help.output;
}

TEST_F(Installed, ProgramRunsHeadlessOnTheInstalledAssets) {
    TempDir work;
    const auto script = work / "tap.script";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the program reads it.
    std::ofstream(script) << "frames 2\ntap RedColorButton\ndrag 300 400 900 400 20\nframes 2\n";
    const auto shot = work / "out.png";
    const auto r = Run("--headless --data-dir " + Quote((work / "data").string()) + " --script " +
                       Quote(script.string()) + " --dump " + Quote((work / "dump.json").string()) +
                       " --frames 5 --screenshot " + Quote(shot.string()));
    // Fatal, because the steps below read the dump and the picture this run writes.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // A missing sound, catalogue or database image says so on standard error.
    EXPECT_EQ(r.output.find("missing"), std::string::npos) << r.output;
    std::ifstream in(work / "dump.json");
    const auto dump = nlohmann::json::parse(in);
    bool tapSound = false;
    // One matching event is enough. The kind is compared first because reading a key from a const
    // json value requires that the key exists, and only sound events are asked for their clip.
    for (const auto& e : dump["events"]) tapSound = tapSound || (e["kind"] == "sound" && e["clip"] == "Sounds/onec/ButtonTap");
    EXPECT_TRUE(tapSound) << dump["events"].dump();
    // The script's single drag makes one recorded stroke.
    EXPECT_EQ(dump["canvas"]["recorded"].size(), 1u);

    // The same picture as the program in the build tree draws.
    const auto built = work / "built.png";
    // Same script and frame count, but a data folder of its own, so nothing the first run stored
    // can change the second picture.
    const auto b = testsupport::RunProgram("--headless --data-dir " + Quote((work / "data2").string()) + " --script " +
                                           Quote(script.string()) + " --frames 5 --screenshot " + Quote(built.string()));
    ASSERT_EQ(b.exitCode, 0) << b.output;
    const auto a = LoadPng(shot), c = LoadPng(built);
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->width, 1280);
    EXPECT_EQ(a->height, 720);
    // Compared byte for byte with no tolerance: 1280 * 720 * 4 = 3,686,400 bytes.
    EXPECT_TRUE(a->rgba == c->rgba);
}

TEST_F(Installed, MenuEntryAndMetadataPassTheirValidators) {
    // Both tools are needed, so lacking either one skips the whole test instead of failing it.
    if (!OnPath("desktop-file-validate") || !OnPath("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed (scripts/setup installs them)";
    const auto desktop = RunCommand("desktop-file-validate " +
                                    Quote((Root() / "share/applications" / (std::string(kAppId) + ".desktop")).string()));
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    // Hints may stay (education and games are two main menu categories); nothing worse.
    EXPECT_EQ(desktop.output.find("error"), std::string::npos) << desktop.output;
    // The exit code is not enough, since this validator can print warnings and still succeed.
    EXPECT_EQ(desktop.output.find("warning"), std::string::npos) << desktop.output;
    // With --no-net the validator leaves web addresses unchecked, so the result does not depend on
    // a connection.
    const auto meta = RunCommand("appstreamcli validate --no-net " +
                                 Quote((Root() / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml")).string()));
    EXPECT_EQ(meta.exitCode, 0) << meta.output;
}
