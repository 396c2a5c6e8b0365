/*
 * Checks that a file written through DurableFile is either there whole or not there at all,
 * whether it replaces an old one or is new, and whether the write fails, is refused or the process
 * is killed in the middle. Content goes to a temporary file beside the target first, so the tests
 * also list the folder to catch leftovers, and try the two clean-ups, which must tell their own
 * temporary files from other names. Faults are real ones, made with file size limits and a forked
 * child.
 */
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "platform/services/ImageEncoder.h"
#include "support/TempFolder.h"
#include "support/WriteFaults.h"

namespace {

TEST(DurableFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    TempFolder tmp;
    const auto file = tmp / "store";
    engine::DurableFile::Replace(file, "first, longer content");
    // Shorter than the first content: a write into the old file without cutting it would leave a
    // tail of the longer text.
    engine::DurableFile::Replace(file, "second");
    EXPECT_EQ(TempFolder::Read(file), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.Path()), {}), 1);
}

TEST(DurableFileTest, AFailedReplaceNamesTheFileAndKeepsTheOldContent) {
    TempFolder tmp;
    const auto file = tmp / "store";
    engine::DurableFile::Replace(file, "kept");
    {
        // Smaller than the four bytes of the new content, so the write fails part way; the block
        // ends the limit before the checks below write again.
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
    EXPECT_THROW(engine::DurableFile::Replace(tmp / "missing" / "store", "x"), engine::IOError);
}

// Temporary files of earlier writers (one of them a folder nobody can open for writing) stand
// in no one's way; the clean-up removes the files among them and nothing else.
TEST(DurableFileTest, StaleTemporaryFilesNeitherBlockNorSurviveACleanUp) {
    TempFolder tmp;
    const auto file = tmp / "store";
    std::filesystem::create_directories(tmp / "store.tmp" / "in-the-way");
    tmp.Write("store.tmp-abc123", "half a save");
    tmp.Write("store.other", "keep");
    tmp.Write("storetmp-x", "keep");
    engine::DurableFile::Replace(file, "new");
    EXPECT_EQ(TempFolder::Read(file), "new");

    // Only store.tmp-abc123 goes: store.tmp is a folder, and store.other and storetmp-x merely
    // resemble the name of a temporary file.
    engine::DurableFile::RemoveLeftovers(file);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"store", "store.other", "store.tmp", "storetmp-x"}));
}

// Sorted, since a directory walk comes in no set order and the callers compare whole lists.
std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// A new file is killed half way through its bytes (a child process past its file size limit
// dies of SIGXFSZ inside write): nothing, not a cut file, is left under the file's name.
TEST(DurableFileTest, ANewFileKilledHalfWayLeavesNothingUnderItsName) {
    using Writer = void (*)(const std::filesystem::path&, const std::vector<uint8_t>&);
    const std::pair<const char*, Writer> writers[] = {
        {"CreateNew", [](const std::filesystem::path& f,
                         const std::vector<uint8_t>& b) { engine::DurableFile::CreateNew(f, b.data(), b.size()); }},
        {"ImageEncoder::WriteNew", &services::ImageEncoder::WriteNew},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        TempFolder tmp;
        const auto file = tmp / "Drawing.png";
        const std::vector<uint8_t> bytes(256 * 1024, 0x5a);
        // The limit and the signal hit the child alone. It leaves through _exit even when the
        // write returns or throws, so it runs neither the rest of the tests nor the destructor of
        // its copy of tmp, whose folder the parent is about to inspect.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // The soft limit is 64 KiB against 256 KiB of content, so the signal comes after about
            // a quarter of the bytes.
            limit.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            // If the signal were ignored, write would return an error instead, the child would
            // exit with 3 and nothing would have been killed.
            signal(SIGXFSZ, SIG_DFL);
            try {
                write(file, bytes);
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Checked first, because a missing file proves nothing unless the writer died during the
        // write.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not killed: " << status;
        EXPECT_FALSE(std::filesystem::exists(file)) << std::filesystem::file_size(file) << " bytes under the name";
    }
}

// A new file lands whole, never over an existing one; the failure names the file and leaves
// neither the old file changed nor a temporary file behind.
TEST(DurableFileTest, CreateNewWritesWholeFilesAndNeverOverwrites) {
    TempFolder tmp;
    const auto file = tmp / "Drawing.webp";
    const std::string first = "first picture", second = "second";
    engine::DurableFile::CreateNew(file, first.data(), first.size());
    EXPECT_EQ(TempFolder::Read(file), first);
    try {
        engine::DurableFile::CreateNew(file, second.data(), second.size());
        FAIL() << "an existing file was overwritten";
    } catch (const engine::IOError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(file.string()));
        EXPECT_THAT(e.what(), testing::HasSubstr("exists"));
    }
    EXPECT_EQ(TempFolder::Read(file), first);
    EXPECT_EQ(Names(tmp.Path()), std::vector<std::string>{"Drawing.webp"});
    EXPECT_THROW(engine::DurableFile::CreateNew(tmp / "missing" / "x.png", "x", 1), engine::IOError);
}

// What killed writers left is removed once it is old; a young one may still be written.
TEST(DurableFileTest, OnlyStaleTemporaryFilesOfNewFilesAreRemoved) {
    TempFolder tmp;
    // One name meets every condition: .Drawing 1.png.tmp-AbC123 has the leading dot, a
    // six-character ending and an old time. Drawing 2 is too young, Drawing 3 has no temporary
    // ending, Drawing 4 has an ending of eight characters and x.png has no leading dot.
    for (const char* name : {".Drawing 1.png.tmp-AbC123", ".Drawing 2.png.tmp-young1", "Drawing 3.png",
                             ".Drawing 4.png.tmp-toolong7", "x.png.tmp-Old123"})
        tmp.Write(name, "bytes");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name :
         {".Drawing 1.png.tmp-AbC123", "Drawing 3.png", ".Drawing 4.png.tmp-toolong7", "x.png.tmp-Old123"})
        std::filesystem::last_write_time(tmp / name, old);
    engine::DurableFile::RemoveStaleNew(tmp.Path());
    EXPECT_EQ(Names(tmp.Path()), (std::vector<std::string>{".Drawing 2.png.tmp-young1", ".Drawing 4.png.tmp-toolong7",
                                                           "Drawing 3.png", "x.png.tmp-Old123"}));
}

}  // namespace
