/*
 * Checks a key-value store that keeps its data in memory, shared by all instances, and writes it
 * as one JSON object to systemfile.sf on each change. Relaunch drops the memory, so whatever a
 * test reads afterwards must come from the file. The tests follow that file through a first write,
 * damage, denied access, a failed write and a process killed while writing. The messages in
 * PlatformLog are checked too, since they are how a loss or a refused save is made known.
 */
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "prefs/JSONLocalStorage.h"
#include "prefs/PrefsFixture.h"
#include "support/WriteFaults.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using testing::VariantWith;

namespace {

class JSONLocalStorageTest : public PrefsFixture {
protected:
    // The shared store outlives any one instance, so it is reset on both sides of a test;
    // otherwise values from one test would show up in the next.
    void SetUp() override {
        PrefsFixture::SetUp();
        JSONLocalStorage::ResetForTesting();
    }
    void TearDown() override {
        JSONLocalStorage::ResetForTesting();
        PrefsFixture::TearDown();
    }
    std::filesystem::path File() const { return dir / "systemfile.sf"; }
    // The next launch: nothing in memory, only the file.
    static JSONLocalStorage Relaunch() {
        JSONLocalStorage::ResetForTesting();
        return JSONLocalStorage();
    }
};

TEST_F(JSONLocalStorageTest, WithNoFileTheStoreIsEmptyAndTheFirstWriteCreatesIt) {
    JSONLocalStorage store;
    EXPECT_EQ(JSONLocalStorage::FILE_PATH(), dir.string() + "/systemfile.sf");
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a"), 0);
    EXPECT_EQ(store.GetFloat("a"), 0.0f);
    EXPECT_EQ(store.GetString("a"), "");
    // The text form of an empty store has two spaces between the braces, unlike the "{}" that is
    // written to the file.
    EXPECT_EQ(store.GetSerializedDataJSON(), "{  }");

    store.SetInt("a", 1);
    // There is no separate save call: the file is complete as soon as the setter returns.
    EXPECT_EQ(ReadFile(File()), R"({"a":1})");
    store.SetFloat("f", 0.1f);
    store.SetString("s", "x,y");
    store.SetBool("on", true);
    store.Increment("n");
    store.SetStringArray("list", {"p", "", "q"});
    // Keys keep the order of their first write. A bool is stored as 1, an increment of a missing
    // key starts from 0, and a list is joined with commas, so the empty middle item leaves ",,".
    EXPECT_EQ(ReadFile(File()), R"({"a":1,"f":0.1,"s":"x,y","on":1,"n":1,"list":"p,,q"})");

    JSONLocalStorage next = Relaunch();
    EXPECT_EQ(next.GetInt("a"), 1);
    EXPECT_EQ(next.GetFloat("f"), 0.1f);
    EXPECT_EQ(next.GetString("s"), "x,y");
    EXPECT_TRUE(next.GetBool("on"));
    EXPECT_THAT(*next.GetStringArray("list"), ElementsAre("p", "", "q"));
    // Types are recovered from the JSON itself: 0.1 comes back as a float and whole numbers as
    // ints, so the bool "on" returns as the int 1.
    EXPECT_THAT(next.GetSerializedData(),
                ElementsAre(Pair("a", VariantWith<std::int32_t>(1)), Pair("f", VariantWith<float>(0.1f)),
                            Pair("s", VariantWith<std::string>("x,y")), Pair("on", VariantWith<std::int32_t>(1)),
                            Pair("n", VariantWith<std::int32_t>(1)), Pair("list", VariantWith<std::string>("p,,q"))));
    EXPECT_EQ(next.GetSerializedDataForHash(), next.GetSerializedData());
    // A missing file is the normal first launch and must not be reported as an error.
    EXPECT_TRUE(engine::PlatformLog::Lines().empty());
}

// The instances hold no copies of their own: a write or a delete through one is seen at once
// through the other.
TEST_F(JSONLocalStorageTest, AllInstancesShareOneStore) {
    JSONLocalStorage one;
    JSONLocalStorage two;
    one.SetInt("k", 5);
    EXPECT_EQ(two.GetInt("k"), 5);
    two.DeleteKey("k");
    EXPECT_FALSE(one.HasKey("k"));
    EXPECT_EQ(ReadFile(File()), "{}");
}

struct DamagedFile {
    const char* name;
    std::string text;
    bool logged;  // text that is not JSON at all has the reader's error reported too
};

class JSONLocalStorageDamagedTest : public JSONLocalStorageTest, public testing::WithParamInterface<DamagedFile> {};

// Loading must not fail on bad text. It starts empty, moves the old file to a ".damaged" name and
// says so in the log, which leaves the normal path free for the next save.
TEST_P(JSONLocalStorageDamagedTest, GivesAnEmptyStoreKeepsTheOldTextAsideAndTheFirstSaveReplacesIt) {
    WriteFile(File(), GetParam().text);
    JSONLocalStorage store;
    EXPECT_TRUE(store.GetSerializedData().empty());
    const auto lines = engine::PlatformLog::Lines();
    // The reader's error is expected only when the text could not be parsed; the "moved aside"
    // message is expected in every case.
    EXPECT_EQ(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("[JSONLocalStorage] Error in ReadDataFromFile - ", 0) == 0; }),
              GetParam().logged);
    EXPECT_EQ(ReadFile(dir / "systemfile.sf.damaged"), GetParam().text);
    EXPECT_THAT(lines, testing::Contains(HasSubstr("moved aside to '" + (dir / "systemfile.sf.damaged").string() + "'")));

    store.SetInt("a", 2);
    EXPECT_EQ(ReadFile(File()), R"({"a":2})");
    EXPECT_EQ(Relaunch().GetInt("a"), 2);

    // A second damage goes beside the first.
    WriteFile(File(), GetParam().text);
    EXPECT_FALSE(Relaunch().HasKey("a"));
    // The first copy must survive, so the second one takes the next free name, ending in ".1".
    EXPECT_EQ(ReadFile(dir / "systemfile.sf.damaged"), GetParam().text);
    EXPECT_EQ(ReadFile(dir / "systemfile.sf.damaged.1"), GetParam().text);
}

// Array and Number are valid JSON but not objects, so they are damage without a reader error.
// 1e400 is beyond the range of a double, even nested under another key. The last case passes a
// length because a plain C string would end at the NUL and look like a good file.
INSTANTIATE_TEST_SUITE_P(Files, JSONLocalStorageDamagedTest,
                         testing::Values(DamagedFile{"Array", "[1,2,3]", false}, DamagedFile{"Number", "5", false},
                                         DamagedFile{"CutShort", R"({"a":1,"b")", true},
                                         DamagedFile{"NotJson", "hello", true},
                                         DamagedFile{"NumberOverflow", R"({"a":1,"b":[1e400]})", true},
                                         DamagedFile{"NulAfterTheEnd", std::string("{\"a\":1}\0junk", 11), true}),
                         [](const testing::TestParamInfo<DamagedFile>& p) { return std::string(p.param.name); });

// A whole write never leaves an empty file, so one is damage like any other: kept, and said.
TEST_F(JSONLocalStorageTest, AnEmptyFileIsAnEmptyStoreAndIsKeptAside) {
    WriteFile(File(), "");
    JSONLocalStorage store;
    EXPECT_TRUE(store.GetSerializedData().empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "systemfile.sf.damaged"));
    // The file was moved, not copied, so nothing is left at the normal path until the next write.
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_THAT(engine::PlatformLog::Lines(), testing::Contains(HasSubstr("is empty; moved aside")));
}

// A file that cannot even be read is left where it is and never replaced by a write.
TEST_F(JSONLocalStorageTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // Runs the same steps against each kind of unreadable file: the store starts empty, both
    // writes stay in memory, and only the first refused write is logged. Exactly two lines are
    // allowed, so the log has to be empty on entry.
    auto check = [this](const std::string& says) {
        JSONLocalStorage store = Relaunch();
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        EXPECT_EQ(store.GetInt("b"), 2);
        const auto lines = engine::PlatformLog::Lines();
        ASSERT_EQ(lines.size(), 2u) << "the read and the first refused write, once each";
        EXPECT_THAT(lines[0], testing::AllOf(HasSubstr(File().string()), HasSubstr(says), HasSubstr("left as it is")));
        EXPECT_THAT(lines[1], HasSubstr("Changes are not saved"));
        EXPECT_FALSE(std::filesystem::exists(dir / "systemfile.sf.damaged"));
    };
    // A directory in the file's place cannot be opened as a file. The entry inside it shows
    // afterwards that nothing was moved or replaced.
    std::filesystem::create_directories(File() / "inside");
    check("cannot open the file");
    EXPECT_TRUE(std::filesystem::exists(File() / "inside"));
    std::filesystem::remove_all(File());

    WriteFile(File(), R"({"a":1})");
    std::filesystem::permissions(File(), std::filesystem::perms::none);
    // Root can read a file whatever its permission bits say, so this check has to run without
    // those rights.
    testsupport::RunUnprivileged(dir, [&] {
        // Removes the lines of the first check, which would upset the count of two.
        engine::PlatformLog::Clear();
        check("cannot open the file");
    });
    // Access is given back so that the test itself can read the file and compare it.
    std::filesystem::permissions(File(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadFile(File()), R"({"a":1})");
}

TEST_F(JSONLocalStorageTest, DeleteAllWritesAnEmptyObject) {
    WriteFile(File(), R"({"a":1,"b":"x"})");
    JSONLocalStorage store;
    EXPECT_EQ(store.GetString("b"), "x");
    store.DeleteAll();
    EXPECT_EQ(ReadFile(File()), "{}");
    EXPECT_FALSE(Relaunch().HasKey("a"));
}

TEST_F(JSONLocalStorageTest, AFailedWriteIsLoggedOnceTheChangeStaysInMemoryAndTheNextWriteSavesIt) {
    JSONLocalStorage store;
    store.SetInt("a", 1);
    {
        // Both writes in this block fail, yet only one line is logged, so a disk that stays full
        // does not flood the log.
        testsupport::FileSizeLimit full(4);  // as a full disk
        store.SetInt("a", 2);
        store.SetInt("b", 3);
    }
    EXPECT_EQ(store.GetInt("a"), 2);
    EXPECT_EQ(ReadFile(File()), R"({"a":1})");  // the earlier file is whole
    ASSERT_EQ(engine::PlatformLog::Lines().size(), 1u);
    EXPECT_THAT(engine::PlatformLog::Lines()[0], HasSubstr("[JSONLocalStorage] Error in WriteDataToFile - "));

    store.SetInt("c", 4);  // room again
    // Each save writes the whole store, so this one also carries the changes to a and b that could
    // not be saved before.
    EXPECT_EQ(ReadFile(File()), R"({"a":2,"b":3,"c":4})");
    EXPECT_THAT(engine::PlatformLog::Lines().back(), HasSubstr("is saved again"));
}

// A process killed in the middle of rewriting the file: the size limit stops its write part
// way with SIGXFSZ, whose default action ends the process there, as a crash would.
TEST_F(JSONLocalStorageTest, AProcessKilledMidWriteLeavesTheEarlierStoreWhole) {
    {
        JSONLocalStorage store;
        store.SetString("name", "before");
        store.SetInt("stars", 3);
    }
    const std::string before = ReadFile(File());
    // The size limit is set only in the child, so the parent can still write normally and inspect
    // what was left behind.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        JSONLocalStorage store;
        // The text is 1 MiB against a limit of 64 KiB, so the write is certain to be cut off after
        // it has begun.
        store.SetString("name", std::string(1 << 20, 'x'));  // dies inside this write
        // Reached only if the write was not stopped; the signal check in the parent then fails.
        // _exit keeps the child from running the rest of the test program.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the child was not stopped mid-write";

    EXPECT_EQ(ReadFile(File()), before);
    // The parent still has the old values in memory, so it relaunches to prove that they can be
    // read from the file.
    JSONLocalStorage store = Relaunch();
    // The broken write must not make the next launch report damage.
    EXPECT_TRUE(engine::PlatformLog::Lines().empty());
    EXPECT_EQ(store.GetString("name"), "before");
    EXPECT_EQ(store.GetInt("stars"), 3);
}

}  // namespace
