// The slate's drawing outlives the program: a normal end, and a kill -9 in mid-stroke.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/Program.h"

using nlohmann::json;
using testsupport::RunScript;
using testsupport::TempDir;

namespace {
// One stroke for each drag, with colour and size changed in between, so comparing the recorded
// strokes covers more than their points. The last number of a drag is its count of steps.
const char* kThreeStrokes =
    "drag 300 200 700 260 12\n"
    "tap RedColorButton\n"
    "tap Size4_Button\n"
    "drag 400 500 500 300 9\n"
    "tap GreenColorButton\n"
    "drag 800 600 350 420 20\n";

// Strokes committed to the file, read as another program would.
int CommittedStrokes(const std::filesystem::path& file) {
    // Stays -1 when the file, the table or the row cannot be read yet, which the waiting loop
    // below takes as "fewer than three".
    sqlite3* db = nullptr;
    int n = -1;
    // Read-only also means that a missing file is not created, so asking too early leaves nothing
    // behind for the program to trip over.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM strokes", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // SQLite wants the handle closed even when opening failed, and a null one does no harm.
    sqlite3_close(db);
    return n;
}
}  // namespace

TEST(KeepDrawingsProgram, ThreeStrokesComeBackAfterANormalEndAndAfterAKillInTheFourth) {
    TempDir data;
    testsupport::RunResult r;
    const json drawn = RunScript(data, kThreeStrokes, &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& recorded = drawn["canvas"]["recorded"];
    ASSERT_EQ(recorded.size(), 3u);

    // The same folder with a script that draws nothing, so whatever strokes the dump shows were
    // read back from disk.
    const json again = RunScript(data, "frames 1\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(again["canvas"]["recorded"], recorded);
    EXPECT_EQ(again["canvas"]["strokeObjects"], 3);

    // A second folder: the same strokes, then a fourth that is still under the finger when
    // the program is killed.
    TempDir killed;
    const auto script = killed / "script.txt";
    {
        // The inner block closes the stream, which puts the whole script on disk before the child
        // starts.
        std::ofstream out(script);
        // There is no "up" after these moves, so the fourth stroke is never finished.
        out << kThreeStrokes << "down 300 600\nmove 320 610\nmove 340 620\n";
        // Frames to outlast the wait below many times over.
        for (int i = 0; i < 20; ++i) out << "frames 1000000\n";
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string dir = killed.path().string(), file = script.string();
        execl(SLATE_PROGRAM, SLATE_PROGRAM, "--headless", "--data-dir", dir.c_str(), "--script", file.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if the program could not be started. _exit leaves at once, without running
        // the test program's own cleanup a second time in the child.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Asks every 20 ms until three strokes are committed, and gives up after 30 seconds so a stuck
    // program cannot hang the test.
    while (CommittedStrokes(killed / "Drawings.db") < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Well into the endless frames of the fourth stroke.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // SIGKILL cannot be caught, so no saving at shutdown can help: what comes back was already on
    // disk.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended before the kill";

    // The result has to equal the three strokes of the first folder, so the unfinished fourth must
    // not appear.
    const json back = RunScript(killed, "frames 1\n", &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(back["canvas"]["recorded"], recorded);
}

TEST(KeepDrawingsProgram, TheDumpListsTheGalleryNewestFirst) {
    TempDir data;
    testsupport::RunResult r;
    const json dump = RunScript(data,
                                "drag 300 200 700 260 12\ntap ReplayButton\nwait 1.5\n"
                                "drag 300 300 400 300 4\ndrag 300 400 400 400 4\ntap ReplayButton\nwait 1.5\n",
                                &r);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& gallery = dump["gallery"];
    ASSERT_EQ(gallery.size(), 2u);
    EXPECT_EQ(gallery[0]["strokes"], 2);
    // A drag of n steps records n + 1 points: two drags of 4 make 5 + 5 = 10, and the older
    // drawing's single drag of 12 makes 13.
    EXPECT_EQ(gallery[0]["points"], 10);
    EXPECT_EQ(gallery[1]["strokes"], 1);
    EXPECT_EQ(gallery[1]["points"], 13);
    EXPECT_GT(gallery[0]["id"], gallery[1]["id"]);
    // Two drawings finished close together may carry the same time, so equal is allowed here; the
    // ids must differ.
    EXPECT_GE(gallery[0]["time"], gallery[1]["time"]);
    EXPECT_TRUE(dump["canvas"]["recorded"].empty());
}
