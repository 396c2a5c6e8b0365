/*
 * Guards a folder with an flock on a file inside it and mirrors this process's locks in a list,
 * which HeldFor searches. The kernel decides who gets the lock; the mutex protects only the list.
 * An entry is added after the lock is won and removed before it is dropped, so the list does not
 * name a lock already given up.
 */
#include "platform/engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
namespace {

std::mutex g_mutex;
std::vector<std::filesystem::path> g_held;

// Resolves links and dots so that different spellings of one folder compare equal, such as
// /data/a/../b and /data/b; if that fails, the path is only tidied as text.
std::filesystem::path Normal(const std::filesystem::path& folder) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), ec);
    return ec ? std::filesystem::absolute(folder).lexically_normal() : p;
}

std::optional<long> ReadHolder(int fd) {
    // One byte is held back so the zeroed buffer stays terminated for strtol. An empty file, or
    // text without a positive number, yields no holder.
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return std::nullopt;
    char* end = nullptr;
    const long pid = std::strtol(buf, &end, 10);
    if (end == buf || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder) {
    const auto dir = Normal(folder);
    const auto file = dir / FILE_NAME;
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which would hold
    // the lock after this process closed its own.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A read-only folder can still hold a lock file an earlier run made; an flock needs no write.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw IOError("cannot make the lock file '" + file.string() + "' of the data folder: " + std::strerror(errno));
    // Does not wait for a holder. An flock belongs to the open file, so a second Take in this same
    // process is refused as well; a signal merely causes a retry.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        if (err == EWOULDBLOCK) {
            // Read before the close, through the same descriptor.
            const auto holder = ReadHolder(fd);
            ::close(fd);
            throw FolderInUseError("the slate is already open on the data folder '" + dir.string() + "'" +
                                       (holder ? " (process " + std::to_string(*holder) + ")" : std::string()),
                                   holder);
        }
        ::close(fd);
        throw IOError("cannot lock the data folder '" + dir.string() + "': " + std::strerror(err));
    }
    // The id is only for the message a second instance prints; failing to write it is harmless.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // On a read-only descriptor the truncation fails and the file keeps its earlier content.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    std::lock_guard lock(g_mutex);
    g_held.push_back(dir);
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(dir, fd));
}

DataFolderLock::~DataFolderLock() {
    {
        // This scope releases the mutex before the descriptor is closed.
        std::lock_guard lock(g_mutex);
        if (auto it = std::find(g_held.begin(), g_held.end(), folder_); it != g_held.end()) g_held.erase(it);
    }
    // Closing drops the lock; the file stays, so the next holder locks the same inode.
    ::close(fd_);
}

bool DataFolderLock::HeldFor(const std::filesystem::path& folder) {
    const auto dir = Normal(folder);
    std::lock_guard lock(g_mutex);
    return std::find(g_held.begin(), g_held.end(), dir) != g_held.end();
}

}  // namespace engine
