#include "platform/engine/DurableFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Errors.h"

namespace engine {
namespace {

[[noreturn]] void ThrowIO(const std::filesystem::path& target, const std::string& what, const std::filesystem::path& path,
                          int err) {
    throw IOError("cannot replace '" + target.string() + "': " + what + " '" + path.string() + "' failed: " +
                  std::strerror(err));
}

}  // namespace

void DurableFile::Replace(const std::filesystem::path& file, const std::string& text) {
    std::string pattern = file.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    const std::filesystem::path temp = pattern;
    if (fd < 0) ThrowIO(file, "creating", file.string() + ".tmp-*", errno);
    auto fail = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        ThrowIO(file, what, temp, err);
    };
    if (::fchmod(fd, 0644) != 0) fail("setting the mode of");
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("writing");
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail("syncing");
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ThrowIO(file, "closing", temp, err);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ThrowIO(file, "renaming over", file, err);
    }
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) ThrowIO(file, "opening the folder", dir, errno);
    int rc = ::fsync(dfd);
    int err = errno;
    ::close(dfd);
    if (rc != 0) ThrowIO(file, "syncing the folder", dir, err);
}

void DurableFile::Sync(const std::filesystem::path& fileOrFolder) {
    int fd = ::open(fileOrFolder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw IOError("cannot open '" + fileOrFolder.string() + "' to sync it: " + std::strerror(errno));
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (rc != 0) throw IOError("cannot sync '" + fileOrFolder.string() + "': " + std::strerror(err));
}

void DurableFile::RemoveLeftovers(const std::filesystem::path& file) {
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string plain = file.filename().string() + ".tmp";  // the name older versions used
    const std::string prefix = plain + "-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != plain && name.rfind(prefix, 0) != 0) continue;
        std::error_code rec;
        if (it->is_regular_file(rec)) std::filesystem::remove(it->path(), rec);
    }
}

}  // namespace engine
