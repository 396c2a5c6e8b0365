#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/engine/DataFolders.h"

// A fresh folder under the system's temporary folder, removed with everything in it at the
// end. The data folders are put back as they were.
class TempFolder {
public:
    // The prefix tells whose folder a left-over one was.
    explicit TempFolder(const std::string& prefix = "slate-test-") {
        std::random_device rd;
        for (;;) {
            path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
            if (std::filesystem::create_directory(path_)) break;
        }
        savedReadOnly_ = engine::DataFolders::ReadOnly();
        savedGenerated_ = engine::DataFolders::GeneratedResources();
    }
    ~TempFolder() {
        engine::DataFolders::SetReadOnly(savedReadOnly_);
        engine::DataFolders::SetGeneratedResources(savedGenerated_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The spelling the program tests grew up with.
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Makes the folder (or a sub-folder of it) the writable data folder.
    std::filesystem::path UseAsWritable(const std::string& sub = "data") const {
        auto dir = path_ / sub;
        engine::DataFolders::SetWritable(dir);
        return dir;
    }

    void Write(const std::string& name, const std::string& content) const {
        auto file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::filesystem::path path_;
    std::filesystem::path savedReadOnly_;
    std::filesystem::path savedGenerated_;
};
