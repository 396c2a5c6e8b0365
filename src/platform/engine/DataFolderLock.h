#pragma once
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/engine/Errors.h"

namespace engine {

// Another process holds the data folder.
class FolderInUseError : public IOError {
public:
    FolderInUseError(const std::string& what, std::optional<long> holder) : IOError(what), holder_(holder) {}
    // The holder's process id as it wrote it into the lock file, when it could be read.
    std::optional<long> Holder() const { return holder_; }

private:
    std::optional<long> holder_;
};

// One writer per data folder: the program takes this lock on its writable folder at start and
// keeps it until it ends, so every store in the folder (preferences, databases, JSON files)
// has exactly one process writing it. The lock is an flock on "<folder>/.slate.lock", which
// the system drops by itself when the process ends, however it ends; the file holds the
// holder's process id.
class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = ".slate.lock";

    // Takes the lock for this process. FolderInUseError when another process (or another
    // DataFolderLock of this one) holds it; IOError when the lock file cannot be made.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    // Whether this process holds the lock on `folder` (compared as absolute, normal paths).
    static bool HeldFor(const std::filesystem::path& folder);

private:
    DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    std::filesystem::path folder_;
    int fd_;
};

}  // namespace engine
