/*
 * Checks that replacing a file swaps its content as a whole, and that a failure leaves the old
 * content in place and no temporary file beside it. Each test works in its own TempFolder, so
 * listing that folder shows exactly what a save left there. The last test adds the separate
 * clean-up of temporary files from earlier writers.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "support/WriteFaults.h"
#include "support/TempFolder.h"

namespace {

TEST(DurableFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempFolder tmp;
    const auto file = tmp / "store";
    // The first text is longer than the second, so a file overwritten in place without being cut
    // would show its old tail.
    engine::DurableFile::Replace(file, "first, longer content");
    engine::DurableFile::Replace(file, "second");
    EXPECT_EQ(TempFolder::Read(file), "second");
    // The empty braces are the end iterator, so this counts the folder's entries: the store alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.Path()), {}), 1);
}

TEST(DurableFileTest, AFailedReplaceNamesTheFileAndKeepsTheOldContent) {
    TempFolder tmp;
    const auto file = tmp / "store";
    engine::DurableFile::Replace(file, "kept");
    {
        // Makes the next write fail; the block confines the limit to that one call.
        testsupport::FileSizeLimit full(2);
        try {
            engine::DurableFile::Replace(file, "lost");
            FAIL() << "no error";
        } catch (const engine::IOError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(file.string()));
            EXPECT_THAT(e.what(), testing::HasSubstr("writing"));
        }
    }
    EXPECT_EQ(TempFolder::Read(file), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.Path()), {}), 1) << "temporary file left";
    // A missing parent folder is an error and is not created on the way.
    EXPECT_THROW(engine::DurableFile::Replace(tmp / "missing" / "store", "x"), engine::IOError);
}

// Temporary files of earlier writers (one of them a folder nobody can open for writing) stand
// in no one's way; the clean-up removes the files among them and nothing else.
TEST(DurableFileTest, StaleTemporaryFilesNeitherBlockNorSurviveACleanUp) {
    TempFolder tmp;
    const auto file = tmp / "store";
    // The folder has a child, so a plain, non-recursive remove cannot delete it either.
    std::filesystem::create_directories(tmp / "store.tmp" / "in-the-way");
    tmp.Write("store.tmp-abc123", "half a save");
    tmp.Write("store.other", "keep");
    tmp.Write("storetmp-x", "keep");
    engine::DurableFile::Replace(file, "new");
    EXPECT_EQ(TempFolder::Read(file), "new");

    engine::DurableFile::RemoveLeftovers(file);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) left.push_back(e.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"store", "store.other", "store.tmp", "storetmp-x"}));
}

}  // namespace
