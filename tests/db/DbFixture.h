#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/Database.h"
#include "platform/engine/Resources.h"
#include "support/TempFolder.h"
#include "util/Util.h"

// Each test gets its own writable folder and a closed shared connection, and sees the debug
// log lines.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        Database::Close();
        data = tmp.UseAsWritable();
        dbFile = data / "TallyhopDB.db";
        if (auto image = engine::Resources::Resolve("database")) builtImage = *image;
        Util::SetLogObserver([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        Util::SetLogObserver(nullptr);
        Database::Close();
    }
    int CountLines(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Resources come only from the test's own folder.
    void UseOwnResources() {
        std::filesystem::create_directories(tmp / "assets");
        std::filesystem::create_directories(tmp / "generated");
        engine::DataFolders::SetReadOnly(tmp / "assets");
        engine::DataFolders::SetGeneratedResources(tmp / "generated");
    }

    // The database bytes with one page in the middle overwritten: header and size stay sound.
    static std::string ScrambleMiddlePage(std::string bytes) {
        const std::size_t pageSize = (static_cast<unsigned char>(bytes.at(16)) << 8) | static_cast<unsigned char>(bytes.at(17));
        const std::size_t pages = bytes.size() / pageSize;
        EXPECT_GE(pages, 3u) << "too small to have a middle page";
        for (std::size_t i = 0; i < pageSize; ++i) bytes[pages / 2 * pageSize + i] = static_cast<char>(0x5A ^ (i * 7));
        return bytes;
    }

    TempFolder tmp;
    std::filesystem::path data;
    std::filesystem::path dbFile;
    std::filesystem::path builtImage;  // the database image the build made
    std::vector<std::string> log;
};
