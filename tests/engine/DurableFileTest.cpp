#include <gmock/gmock.h>

#include <filesystem>

#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "util/TempFolder.h"

namespace {

TEST(DurableFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempFolder tmp;
    const auto file = tmp / "store";
    engine::DurableFile::Replace(file, "first, longer content");
    engine::DurableFile::Replace(file, "second");
    EXPECT_EQ(TempFolder::Read(file), "second");
    EXPECT_FALSE(std::filesystem::exists(tmp / "store.tmp"));
}

TEST(DurableFileTest, AFailedReplaceNamesTheFileAndKeepsTheOldContent) {
    TempFolder tmp;
    const auto file = tmp / "store";
    engine::DurableFile::Replace(file, "kept");
    std::filesystem::create_directory(tmp / "store.tmp");
    try {
        engine::DurableFile::Replace(file, "lost");
        FAIL() << "no error";
    } catch (const engine::IOError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(file.string()));
    }
    EXPECT_EQ(TempFolder::Read(file), "kept");
    EXPECT_THROW(engine::DurableFile::Replace(tmp / "missing" / "store", "x"), engine::IOError);
}

}  // namespace
