/*
 * Writes files so that a name shows complete content: the bytes go into a temporary file in the
 * target's folder, are synced, and then get the final name, after which the folder is synced too.
 * Replace and CreateNew share WriteTemporary and differ in the last step, one renaming over an
 * existing file and the other refusing to. The two cleaning methods recognise abandoned temporary
 * files by their names alone, so the name patterns of writers and cleaners must change together.
 */
#include "platform/engine/DurableFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/engine/Errors.h"

namespace engine {
namespace {

// Takes the error number as an argument because cleaning up before the throw can change errno;
// callers save it first.
[[noreturn]] void ThrowIO(const char* verb, const std::filesystem::path& target, const std::string& what,
                          const std::filesystem::path& path, int err) {
    throw IOError(std::string("cannot ") + verb + " '" + target.string() + "': " + what + " '" + path.string() +
                  "' failed: " + std::strerror(err));
}

// The bytes in a fresh temporary file from `pattern` (ending in XXXXXX), synced and closed.
std::filesystem::path WriteTemporary(const char* verb, const std::filesystem::path& target, std::string pattern,
                                     const void* bytes, std::size_t size) {
    // mkostemp writes the chosen name into the pattern, so temp must be built from it afterwards.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    std::filesystem::path temp = pattern;
    if (fd < 0) ThrowIO(verb, target, "creating", temp, errno);
    auto fail = [&](const char* what) {
        // ThrowIO does not return, so neither does this lambda; the write loop relies on that when
        // n is negative.
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        ThrowIO(verb, target, what, temp, err);
    };
    // mkostemp creates the file readable by its owner alone; fchmod sets the mode regardless of
    // the umask.
    if (::fchmod(fd, 0644) != 0) fail("setting the mode of");
    const auto* data = static_cast<const char*>(bytes);
    for (std::size_t done = 0; done < size;) {
        // A write may take fewer bytes than asked: if 4 of 10 go through, the next round writes 6
        // from offset 4. An empty file skips the loop.
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("writing");
        }
        done += static_cast<std::size_t>(n);
    }
    // Must come before the rename, or a crash could leave the final name on content that had not
    // reached the disk.
    if (::fsync(fd) != 0) fail("syncing");
    // Does not go through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ThrowIO(verb, target, "closing", temp, err);
    }
    return temp;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The new name is an entry of the folder and needs its own sync to survive a power loss. A failure
// here throws although the file already stands under its final name.
void SyncFolder(const char* verb, const std::filesystem::path& file) {
    const auto dir = FolderOf(file);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) ThrowIO(verb, file, "opening the folder", dir, errno);
    int rc = ::fsync(dfd);
    int err = errno;
    ::close(dfd);
    if (rc != 0) ThrowIO(verb, file, "syncing the folder", dir, err);
}

// Gives `temp` the name `file` unless that exists; 0, or the errno of the failure.
int RenameNoReplace(const std::filesystem::path& temp, const std::filesystem::path& file) {
#ifdef __EMSCRIPTEN__
    // One thread and no other program in the page's file system: nothing can come between.
    if (::access(file.c_str(), F_OK) == 0) return EEXIST;
    return ::rename(temp.c_str(), file.c_str()) == 0 ? 0 : errno;
#else
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Other errors, EEXIST among them, are final; these two mean that the no-replace rename is not
    // supported.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link fails on an existing name just as well.
    if (::link(temp.c_str(), file.c_str()) != 0) return errno;
    ::unlink(temp.c_str());
    return 0;
#endif
}

// RemoveStaleNew counts on the five characters of this mark.
constexpr const char* kNewMark = ".tmp-";

}  // namespace

void DurableFile::Replace(const std::filesystem::path& file, const std::string& text) {
    const auto temp = WriteTemporary("replace", file, file.string() + ".tmp-XXXXXX", text.data(), text.size());
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ThrowIO("replace", file, "renaming over", file, err);
    }
    SyncFolder("replace", file);
}

void DurableFile::CreateNew(const std::filesystem::path& file, const void* bytes, std::size_t size) {
    const auto hidden = FolderOf(file) / ("." + file.filename().string() + kNewMark + "XXXXXX");
    const auto temp = WriteTemporary("create", file, hidden.string(), bytes, size);
    if (int err = RenameNoReplace(temp, file); err != 0) {
        ::unlink(temp.c_str());
        throw IOError("cannot create '" + file.string() + "': " + std::strerror(err));
    }
    SyncFolder("create", file);
}

void DurableFile::RemoveStaleNew(const std::filesystem::path& folder, int minutes) {
    const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto mark = name.rfind(kNewMark);
        // ".a.png.tmp-Ab12Cd" has the mark at 6 and 6 + 5 + 6 = 17 characters, so it matches; the
        // last 6 are what mkostemp filled in.
        if (name.empty() || name[0] != '.' || mark == std::string::npos || name.size() != mark + 5 + 6) continue;
        std::error_code rec;
        // rec is checked last because a failed last_write_time returns the earliest time, which
        // would pass for old.
        if (it->is_regular_file(rec) && it->last_write_time(rec) < before && !rec)
            std::filesystem::remove(it->path(), rec);
    }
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
        // For "p.json" this takes "p.json.tmp" and names beginning "p.json.tmp-". There is no age
        // check, so the temporary file of a running Replace would match as well.
        if (name != plain && name.rfind(prefix, 0) != 0) continue;
        std::error_code rec;
        if (it->is_regular_file(rec)) std::filesystem::remove(it->path(), rec);
    }
}

}  // namespace engine
