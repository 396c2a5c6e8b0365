/*
 * Drives a key-value store of ints, floats and strings through its static calls and checks three
 * places: the values in memory, the file on disk and the lines in the platform log. The usual path
 * is set, Save, Restart, then read back, where Restart throws away whatever was not saved. The
 * failure tests put something in the way of the file, such as a size limit, permission bits or a
 * missing folder, and then look at memory, file and log separately. Later ones kill a writing
 * child process, or start from damaged file contents that must be moved aside.
 */
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/headless/HeadlessBackend.h"
#include "prefs/PrefsFixture.h"
#include "support/WriteFaults.h"

using engine::PreferenceStore;
using Kind = engine::PreferenceStore::Kind;

namespace {

class PreferenceStoreTest : public PrefsFixture {};

TEST_F(PreferenceStoreTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    PreferenceStore::SetInt("count", -7);
    PreferenceStore::SetFloat("level", 2.5f);
    // The quote and the backslash need escaping inside the JSON file, and the ñ takes more than
    // one byte in UTF-8.
    PreferenceStore::SetString("name", "Tara \"T\" \\ ñ, a:b");
    PreferenceStore::Save();
    // Both writes come after the save, so the restart has to drop them: count goes from 99 back to
    // -7.
    PreferenceStore::SetInt("unsaved", 1);
    PreferenceStore::SetInt("count", 99);

    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("count"), -7);
    EXPECT_EQ(PreferenceStore::GetFloat("level"), 2.5f);
    EXPECT_EQ(PreferenceStore::GetString("name"), "Tara \"T\" \\ ñ, a:b");
    EXPECT_FALSE(PreferenceStore::HasKey("unsaved"));
}

TEST_F(PreferenceStoreTest, FloatsAndIntRangeRoundTripExactly) {
    // These are values a decimal text form easily loses: fractions with no exact binary form,
    // negative zero, subnormals, the limits, and infinities and NaN, which JSON numbers cannot
    // express. 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216
    // before it is stored.
    const std::vector<float> floats = {0.1f, 1.0f / 3.0f, 66.0f, -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       16777217.0f, 3.4028235e38f, 1e-38f};
    for (std::size_t i = 0; i < floats.size(); ++i) PreferenceStore::SetFloat("f" + std::to_string(i), floats[i]);
    PreferenceStore::SetInt("min", std::numeric_limits<std::int32_t>::min());
    PreferenceStore::SetInt("max", std::numeric_limits<std::int32_t>::max());
    PreferenceStore::Save();

    Restart();
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // The default 12345 is not in the list, so a key that got lost cannot pass for a value
        // that came back.
        const float back = PreferenceStore::GetFloat("f" + std::to_string(i), 12345.0f);
        // NaN is unequal to itself and its bits may differ between NaNs, so only its being NaN is
        // checked.
        if (std::isnan(floats[i])) {
            EXPECT_TRUE(std::isnan(back)) << i;
        } else {
            // Bits are compared because -0.0f == 0.0f is true, and a lost sign would go unseen.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(floats[i]))
                << "float " << i << " came back as " << back;
        }
    }
    EXPECT_EQ(PreferenceStore::GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(PreferenceStore::GetInt("max"), std::numeric_limits<std::int32_t>::max());
}

TEST_F(PreferenceStoreTest, AFlushOfUnchangedValuesWritesNothing) {
    using engine::PreferenceStore;
    // Tells whether the file was replaced: a save that writes leaves a file with another inode
    // number, a skipped one leaves the same. Gives 0 when there is no file.
    auto inode = [] {
        struct stat st {};
        return ::stat(PreferenceStore::FilePath().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    PreferenceStore::SetFloat("RED_COLOR", 66);
    PreferenceStore::Save();
    const auto first = inode();
    // Without this check a missing file would give 0 both times, and the comparison after the
    // second save would pass for nothing.
    ASSERT_NE(first, 0u);
    PreferenceStore::SetFloat("RED_COLOR", 66);  // the colour picker does this every frame
    PreferenceStore::Save();
    EXPECT_EQ(inode(), first);
    PreferenceStore::SetFloat("RED_COLOR", 67);
    PreferenceStore::Save();
    EXPECT_NE(inode(), first);
    // 67 is already saved, so the missing file is the only thing that can make the next Save
    // write.
    std::filesystem::remove(PreferenceStore::FilePath());
    PreferenceStore::Save();  // a file that went away is written again
    EXPECT_TRUE(std::filesystem::exists(PreferenceStore::FilePath()));
}

TEST_F(PreferenceStoreTest, KindsAreSeparateButTheKeyTestIgnoresThem) {
    EXPECT_FALSE(PreferenceStore::HasKey("k"));
    EXPECT_EQ(PreferenceStore::GetInt("k"), 0);
    EXPECT_EQ(PreferenceStore::GetFloat("k"), 0.0f);
    EXPECT_EQ(PreferenceStore::GetString("k"), "");
    EXPECT_EQ(PreferenceStore::GetInt("k", 5), 5);

    PreferenceStore::SetFloat("k", 1.5f);
    EXPECT_TRUE(PreferenceStore::HasKey("k"));
    EXPECT_EQ(PreferenceStore::GetInt("k"), 0);  // another kind reads as the default
    EXPECT_EQ(PreferenceStore::GetString("k"), "");
    EXPECT_EQ(PreferenceStore::GetFloat("k"), 1.5f);

    PreferenceStore::SetString("k", "x");  // a write of another kind replaces the value
    EXPECT_EQ(PreferenceStore::GetFloat("k"), 0.0f);
    EXPECT_EQ(PreferenceStore::GetString("k"), "x");
}

TEST_F(PreferenceStoreTest, DeletionsAreDurableOnlyAfterSave) {
    PreferenceStore::SetInt("a", 1);
    PreferenceStore::SetInt("b", 2);
    PreferenceStore::SetInt("c", 3);
    PreferenceStore::Save();

    PreferenceStore::DeleteKey("b");
    // Deleting a key that was never set has to pass quietly; an exception here would fail the
    // test.
    PreferenceStore::DeleteKey("missing");
    EXPECT_FALSE(PreferenceStore::HasKey("b"));
    // No Save came before this restart, so the deletion is lost and b is back with its 2. That is
    // why b is deleted a second time below.
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("b"), 2);

    PreferenceStore::DeleteKey("b");
    PreferenceStore::Save();
    Restart();
    EXPECT_FALSE(PreferenceStore::HasKey("b"));
    EXPECT_TRUE(PreferenceStore::HasKey("a"));

    PreferenceStore::DeleteAll();
    PreferenceStore::Save();
    Restart();
    EXPECT_TRUE(PreferenceStore::Entries().empty());
}

TEST_F(PreferenceStoreTest, EntriesListEveryValueWithItsKindSortedByKey) {
    PreferenceStore::SetString("zeta", "z");
    PreferenceStore::SetInt("alpha", 4);
    PreferenceStore::SetFloat("mid", 0.25f);

    const auto entries = PreferenceStore::Entries();
    // The checks below index by position, so the count must hold first. The keys were set as zeta,
    // alpha, mid, and the list must come back as alpha, mid, zeta.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "alpha");
    EXPECT_EQ(entries[0].kind(), Kind::Int);
    // std::get throws if the variant holds another type, so this also checks that the value agrees
    // with the reported kind.
    EXPECT_EQ(std::get<std::int32_t>(entries[0].value), 4);
    EXPECT_EQ(entries[1].key, "mid");
    EXPECT_STREQ(PreferenceStore::KindName(entries[1].kind()), "float");
    EXPECT_EQ(std::get<float>(entries[1].value), 0.25f);
    EXPECT_EQ(entries[2].key, "zeta");
    EXPECT_STREQ(PreferenceStore::KindName(entries[2].kind()), "string");
}

TEST_F(PreferenceStoreTest, InvalidUtf8IsRefusedAndTheStoreStaysSaveable) {
    // The byte ff occurs nowhere in UTF-8, and the c3 below opens a two-byte character whose
    // second byte is absent. Values and keys are both checked.
    EXPECT_THROW(PreferenceStore::SetString("k", std::string("bad\xff")), engine::ArgumentError);
    EXPECT_THROW(PreferenceStore::SetInt(std::string("\xc3"), 1), engine::ArgumentError);
    EXPECT_FALSE(PreferenceStore::HasKey("k"));
    PreferenceStore::SetInt("ok", 1);
    EXPECT_NO_THROW(PreferenceStore::Save());
}

// What cannot be read is left exactly as it is, never written over, and said; the store runs on
// defaults in memory.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeReadIsLeftAsItIsAndTheStartGoesOnWithDefaults) {
    // Runs one launch against a store file that cannot be read; says is the system's reason
    // expected in the log line. A failed ASSERT in here leaves only the lambda, not the whole
    // test.
    auto check = [this](const std::string& says) {
        Restart();
        EXPECT_TRUE(PreferenceStore::Entries().empty());
        PreferenceStore::SetInt("a", 2);
        EXPECT_EQ(PreferenceStore::GetInt("a"), 2);
        EXPECT_FALSE(PreferenceStore::Save());
        EXPECT_FALSE(PreferenceStore::Save());
        EXPECT_TRUE(PreferenceStore::SaveFailing());
        const auto lines = engine::PlatformLog::Lines();
        // One line has to cover the failed opening and both failed saves.
        ASSERT_EQ(lines.size(), 1u) << "logged once";
        EXPECT_THAT(lines[0], testing::HasSubstr(StoreFile().string()));
        EXPECT_THAT(lines[0], testing::HasSubstr(says));
        EXPECT_THAT(lines[0], testing::HasSubstr("left as it is"));
        // Unreadable is not the same as damaged: moving aside is for contents that were read and
        // found wrong.
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.damaged"));
    };
    // A directory stands where the file should be. The folder inside it shows afterwards that the
    // store did not clear the path to make room for its own file.
    std::filesystem::create_directories(StoreFile() / "inside");
    check("Is a directory");
    EXPECT_TRUE(std::filesystem::exists(StoreFile() / "inside"));
    std::filesystem::remove_all(StoreFile());

    WriteFile(StoreFile(), "{\"version\":1,\"entries\":{\"a\":{\"kind\":\"int\",\"value\":1}}}");
    const std::string kept = ReadFile(StoreFile());
    std::filesystem::permissions(StoreFile(), std::filesystem::perms::none);
    // Permission bits do not hold back root, so the check would find the file readable if the
    // tests ran as root.
    testsupport::RunUnprivileged(dir, [&] {
        // The directory case left its line in the log, and check counts exactly one.
        engine::PlatformLog::Clear();
        check("Permission denied");
    });
    // The test must be able to open the file itself again, since ReadFile gives an empty string
    // for a file it cannot open.
    std::filesystem::permissions(StoreFile(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile(StoreFile()), kept);
}

// A save that cannot be written (a full disk, a vanished folder) is reported once, keeps the
// change in memory and lands at the next save that can be made.
TEST_F(PreferenceStoreTest, AFailedSaveIsLoggedOnceNamingTheFileAndTheNextSaveLandsTheChange) {
    PreferenceStore::SetInt("a", 1);
    ASSERT_TRUE(PreferenceStore::Save());
    const std::string before = ReadFile(StoreFile());
    {
        // The limit lasts as long as this object, so the closing brace lifts it.
        testsupport::FileSizeLimit full(8);
        PreferenceStore::SetInt("a", 2);
        EXPECT_FALSE(PreferenceStore::Save());
        PreferenceStore::SetInt("b", 3);
        EXPECT_FALSE(PreferenceStore::Save());
    }
    EXPECT_TRUE(PreferenceStore::SaveFailing());
    EXPECT_EQ(PreferenceStore::GetInt("a"), 2);
    // The failed saves must leave the old file whole: memory holds a = 2 while the file still has
    // a = 1.
    EXPECT_EQ(ReadFile(StoreFile()), before);
    ASSERT_EQ(engine::PlatformLog::Lines().size(), 1u);
    EXPECT_THAT(engine::PlatformLog::Lines()[0], testing::HasSubstr(StoreFile().string()));
    EXPECT_THAT(engine::PlatformLog::Lines()[0], testing::HasSubstr("kept in memory"));

    // The size limit is gone by now, so this failure has a new cause. It still adds no line,
    // because logging follows the change from working to failing, not each cause.
    std::filesystem::remove_all(dir);  // the folder vanished under the open store
    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_EQ(engine::PlatformLog::Lines().size(), 1u) << "logged again while still failing";
    std::filesystem::create_directories(dir);

    // Nothing was set since the failures, so this save has to carry both pending changes, a = 2
    // and b = 3.
    EXPECT_TRUE(PreferenceStore::Save());
    EXPECT_FALSE(PreferenceStore::SaveFailing());
    EXPECT_THAT(engine::PlatformLog::Lines().back(), testing::HasSubstr("saved again"));
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("a"), 2);
    EXPECT_EQ(PreferenceStore::GetInt("b"), 3);
}

// In a folder the program may not write to, saves fail quietly after one line and every value
// stays readable.
TEST_F(PreferenceStoreTest, AReadOnlyFolderKeepsTheValuesInMemory) {
    PreferenceStore::SetInt("a", 1);
    ASSERT_TRUE(PreferenceStore::Save());
    // Read and execute on a folder allow opening the files in it but not creating or renaming any,
    // so loading works and saving does not.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    testsupport::RunUnprivileged(dir, [&] {
        engine::PlatformLog::Clear();
        Restart();
        EXPECT_EQ(PreferenceStore::GetInt("a"), 1);
        PreferenceStore::SetInt("a", 2);
        EXPECT_FALSE(PreferenceStore::Save());
        EXPECT_FALSE(PreferenceStore::Save());
        EXPECT_EQ(PreferenceStore::GetInt("a"), 2);
        ASSERT_EQ(engine::PlatformLog::Lines().size(), 1u);
        EXPECT_THAT(engine::PlatformLog::Lines()[0], testing::HasSubstr("Permission denied"));
    });
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    // The 2 lived only in memory, so after reopening the last saved 1 is back.
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("a"), 1);
}

// A change that could not be saved lands by itself once there is room, with no other change.
TEST_F(PreferenceStoreTest, AFailedSaveIsTriedAgainWhileFramesRun) {
    // The new attempts are made while the engine runs frames, so this test needs a real engine,
    // here with the headless backend.
    engine::Engine eng(std::make_unique<headless::HeadlessBackend>(320, 240, 60));
    {
        testsupport::FileSizeLimit full(8);
        PreferenceStore::SetInt("sound", 0);
        EXPECT_FALSE(PreferenceStore::Save());
        // Twice the 150 frames that are enough further down, all under the limit: attempts made in
        // this time must not clear the failing state.
        for (int i = 0; i < 300; ++i) eng.RunFrame();
        EXPECT_TRUE(PreferenceStore::SaveFailing());
    }
    for (int i = 0; i < 150; ++i) eng.RunFrame();  // about two seconds
    EXPECT_FALSE(PreferenceStore::SaveFailing());
    Restart();
    // The default 1 differs from the saved 0, so a change that never landed would show.
    EXPECT_EQ(PreferenceStore::GetInt("sound", 1), 0);
}

TEST_F(PreferenceStoreTest, ALeftoverTempFileOfAKilledSaveDoesNotReplaceTheStore) {
    PreferenceStore::SetInt("a", 1);
    PreferenceStore::Save();
    // Cut off in the middle of a word, as a writer stopped halfway would leave it, under the name
    // that must be gone again after the next save.
    WriteFile(dir / "prefs.json.tmp", "{\"version\":1,\"entries\":{\"a\":{\"kind\":\"int\",\"val");

    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("a"), 1);
    // The leftover is not the store, so it must not be reported as damage either.
    EXPECT_TRUE(engine::PlatformLog::Lines().empty());
    PreferenceStore::SetInt("a", 2);
    PreferenceStore::Save();
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("a"), 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
}

// A writer killed at random moments while saving: every save it made holds one generation
// number in all keys, so any mix of two saves would show, and it reports each generation whose
// save returned through a pipe, so a lost acknowledged save would show too.
TEST_F(PreferenceStoreTest, AKillDuringASaveLeavesAWholeStateWithEveryAcknowledgedSave) {
    constexpr int kKeys = 200;
    constexpr int kKills = 36;
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(14);
    std::uniform_int_distribution<int> delayUs(200, 20000);
    for (int k = 0; k < kKeys; ++k) PreferenceStore::SetInt("k" + std::to_string(k), 0);
    ASSERT_TRUE(PreferenceStore::Save());
    for (int kill = 0; kill < kKills; ++kill) {
        // Each round goes on from the generation the last one left, so numbers keep rising and an
        // old state cannot look like a new one.
        const int start = PreferenceStore::GetInt("k0", 0);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int delay = delayUs(random);
        // The child starts with a copy of the open store and writes until it is killed. It must
        // not get out of its loop into the rest of the test, which belongs to the parent.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            for (int gen = start + 1;; ++gen) {
                for (int k = 0; k < kKeys; ++k) PreferenceStore::SetInt("k" + std::to_string(k), gen);
                // The number goes into the pipe only after Save returned true, which is what makes
                // it an acknowledged save. _exit ends the child without running exit handlers
                // copied from the parent.
                if (PreferenceStore::Save() && write(fds[1], &gen, sizeof gen) != sizeof gen) _exit(3);
            }
        }
        // The parent has to close its own writing end, or the read loop below would never meet the
        // end of the pipe and would hang.
        close(fds[1]);
        usleep(static_cast<useconds_t>(delay));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that left through _exit was not killed by a signal, so a broken pipe write shows
        // up here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";
        int acknowledged = start;
        // What was written stays readable after the writer's death. The last number read is the
        // newest; if none came, the generation at the start still counts as acknowledged.
        for (int gen; read(fds[0], &gen, sizeof gen) == sizeof gen;) acknowledged = gen;
        close(fds[0]);

        Restart();
        EXPECT_TRUE(engine::PlatformLog::Lines().empty()) << "store file damaged after a kill";
        const int gen = PreferenceStore::GetInt("k0", -1);
        ASSERT_GE(gen, acknowledged) << "an acknowledged save was lost; delay " << delay << " us";
        // One more is allowed because the kill may fall between a finished save and its report.
        // With 43 acknowledged, 43 and 44 are both right, but 45 would mean that 44 succeeded
        // without being reported.
        ASSERT_LE(gen, acknowledged + 1) << "delay " << delay << " us";
        for (int k = 1; k < kKeys; ++k)
            ASSERT_EQ(PreferenceStore::GetInt("k" + std::to_string(k), -1), gen) << "key " << k << " delay " << delay;
    }
}

struct DamagedCase {
    // Becomes the ending of the test's name, where GoogleTest takes only letters, digits and
    // underscores and wants no duplicates.
    const char* name;
    std::string text;
};

// The base is already a test fixture, so the parameter comes in through WithParamInterface instead
// of TestWithParam.
class DamagedStoreTest : public PreferenceStoreTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideLoggedAndTheStoreStartsEmpty) {
    // SetUp has already opened an empty store, so the damaged text is seen only by the restart
    // that follows.
    WriteFile(StoreFile(), GetParam().text);

    Restart();
    EXPECT_TRUE(PreferenceStore::Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(StoreFile()));
    const auto aside = dir / "prefs.json.damaged";
    // The copy must hold the same bytes, so nothing the user had is lost.
    EXPECT_EQ(ReadFile(aside), GetParam().text);
    const auto lines = engine::PlatformLog::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::HasSubstr(StoreFile().string()));
    EXPECT_THAT(lines[0], testing::HasSubstr(aside.string()));

    // The empty store works and saves; a second damaged copy does not replace the first.
    PreferenceStore::SetInt("a", 1);
    PreferenceStore::Save();
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("a"), 1);
    // The name prefs.json.damaged is taken by now, so this second copy has to go to the one ending
    // in .1.
    WriteFile(StoreFile(), "garbage");
    Restart();
    EXPECT_EQ(ReadFile(aside), GetParam().text);
    EXPECT_EQ(ReadFile(dir / "prefs.json.damaged.1"), "garbage");
}

// One bad entry is enough to condemn the whole file. 2147483648 is one more than an int32 holds.
// The last case gives its length, 26 bytes of JSON, one NUL and four of junk, making 31, because a
// string built from the bare literal would end at the NUL and be valid.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStoreTest,
    testing::Values(DamagedCase{"Empty", ""}, DamagedCase{"Truncated", "{\"version\":1,\"entries\":{\"a\":{\"ki"},
                    DamagedCase{"NotAnObject", "[1,2]"}, DamagedCase{"NoEntries", "{\"version\":1}"},
                    DamagedCase{"UnknownKind", "{\"entries\":{\"a\":{\"kind\":\"bool\",\"value\":true}}}"},
                    DamagedCase{"IntOutOfRange", "{\"entries\":{\"a\":{\"kind\":\"int\",\"value\":2147483648}}}"},
                    DamagedCase{"FractionalInt", "{\"entries\":{\"a\":{\"kind\":\"int\",\"value\":1.5}}}"},
                    DamagedCase{"TextAsFloat", "{\"entries\":{\"a\":{\"kind\":\"float\",\"value\":\"x\"}}}"},
                    DamagedCase{"NumberAsText", "{\"entries\":{\"a\":{\"kind\":\"string\",\"value\":3}}}"},
                    // out of range even where nobody reads it
                    DamagedCase{"NumberOverflow", "{\"version\":1,\"entries\":{},\"later\":[1e400]}"},
                    DamagedCase{"NulAfterTheEnd", std::string("{\"version\":1,\"entries\":{}}\0junk", 31)}),
    [](const testing::TestParamInfo<DamagedCase>& param) { return std::string(param.param.name); });

}  // namespace
