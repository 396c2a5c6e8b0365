#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/engine/DataFolderLock.h"
#include "support/TempFolder.h"

namespace {

using engine::DataFolderLock;
using engine::FolderInUseError;

// The holder a second taker is told of; none when the second taker gets the lock.
std::optional<long> HolderSeenBy(const std::filesystem::path& folder) {
    try {
        DataFolderLock::Take(folder);
    } catch (const FolderInUseError& e) {
        const auto normal = std::filesystem::weakly_canonical(folder).string();
        EXPECT_THAT(e.what(), testing::HasSubstr("already open on the data folder '" + normal + "'"));
        return e.Holder().value_or(0);
    }
    return std::nullopt;
}

// One holder at a time, whether the other is this process or another; the lock goes with the
// holder, also when it is killed, and the same spelling of the folder in other words is the
// same folder.
TEST(DataFolderLock, OneHolderPerFolderAndAKilledHolderFreesIt) {
    TempFolder tmp;
    const auto folder = tmp / "data";
    std::filesystem::create_directories(folder / "sub");
    std::filesystem::create_directories(tmp / "other");
    {
        auto lock = DataFolderLock::Take(folder);
        EXPECT_TRUE(DataFolderLock::HeldFor(folder / "sub" / ".."));
        EXPECT_EQ(HolderSeenBy(folder / "sub" / ".."), getpid());
        auto other = DataFolderLock::Take(tmp / "other");  // another folder is another lock
    }
    EXPECT_FALSE(DataFolderLock::HeldFor(folder));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = DataFolderLock::Take(folder);
        (void)!write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(HolderSeenBy(folder), child);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(HolderSeenBy(folder), std::nullopt) << "the killed holder's lock was not dropped";
    close(ready[0]);
    close(ready[1]);
}

TEST(DataFolderLock, AFolderThatCannotHoldTheLockFileNamesIt) {
    TempFolder tmp;
    tmp.Write("file", "not a folder");
    try {
        DataFolderLock::Take(tmp / "file");
        FAIL() << "no error";
    } catch (const FolderInUseError&) {
        FAIL() << "taken for a busy folder";
    } catch (const engine::IOError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr((tmp / "file" / ".slate.lock").string()));
    }
}

}  // namespace
