#pragma once
#include <filesystem>

namespace engine {

// An exclusive advisory lock on a file beside a store, held while the object lives, so that
// two programs never write one store. Taking it never waits.
class FileLock {
public:
    explicit FileLock(std::filesystem::path file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when another holder (another program, or another FileLock here) has it.
    bool held() const { return fd_ >= 0; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace engine
