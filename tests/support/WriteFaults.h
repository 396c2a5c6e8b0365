#pragma once
// Write failures for tests, without a mount or a second user: while a FileSizeLimit is alive
// every write that would grow a file of this process past `bytes` fails with EFBIG, the way a
// full disk fails with ENOSPC. Creating, renaming and reading still work.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>

namespace testsupport {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // a failed write instead of a killed process
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// Runs `body` in a child process that file permissions bind: as root the child becomes the
// user "nobody" after `folder` is handed to that user. Failures in the child fail the test.
inline void RunUnprivileged(const std::filesystem::path& folder, const std::function<void()>& body) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            ASSERT_EQ(lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0) << folder;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
        body();
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child died";
    ASSERT_NE(WEXITSTATUS(status), 2) << "the child could not drop its privileges";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failures in the unprivileged child, printed above";
}

}  // namespace testsupport
