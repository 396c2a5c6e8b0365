// The drawings store on its own: hostile values in the file, a folder it may not write, a disk
// with no room from the first start, a drawing kept while the disk is full.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/DbCommand.h"
#include "db/DrawingStore.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/WorkQueue.h"
#include "support/TempFolder.h"
#include "support/WriteFaults.h"

namespace {
namespace fs = std::filesystem;

StoredStroke Line(float y, int points = 4) {
    StoredStroke s;
    std::vector<engine::Vec3> at;
    for (int i = 0; i < points; ++i) at.push_back({0.1f * static_cast<float>(i), y, 0});
    s.points = std::move(at);
    s.color = {0.2f, 0.4f, 0.6f, 1};
    s.width = 12;
    s.drawnAtMs = 1700000000000;
    return s;
}

std::vector<uint8_t> Picture(const std::vector<StoredStroke>& strokes, const StoredArea&) {
    return {0x89, 'P', 'N', 'G', static_cast<uint8_t>(strokes.size())};
}

std::vector<std::string> LogLinesWith(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : engine::PlatformLog::Lines())
        if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
}

void Sql(const fs::path& file, const std::string& sql) {
    auto db = std::make_shared<DbConnection>(file.string());
    db->Open();
    DbCommand script(db, sql);
    script.ExecuteScript();
    ASSERT_FALSE(script.ScriptError()) << *script.ScriptError() << " in " << sql;
}
}  // namespace

class DrawingStoreTest : public ::testing::Test {
protected:
    TempFolder tmp{"slate-drawings-"};
    fs::path dir = tmp.UseAsWritable();
    fs::path file = dir / DrawingStore::FILE_NAME;

    void SetUp() override { engine::PlatformLog::Clear(); }

    // Three strokes on the slate (seq 0, 1, 2) and one kept drawing of two strokes before them.
    void SaveSome() {
        DrawingStore store(dir);
        store.AddStroke(Line(0.5f), {800, 600});
        store.AddStroke(Line(0.4f), {800, 600});
        store.Keep(Picture);
        for (float y : {0.1f, 0.2f, 0.3f}) store.AddStroke(Line(y), {900, 700});
        store.Flush();
        ASSERT_EQ(store.pending(), 0u);
    }
};

// A value of the wrong type or out of range skips its stroke alone, with one log line naming
// the count and the first; the slate still loads the other strokes.
TEST_F(DrawingStoreTest, AStrokeWithAValueItCannotHoldIsSkippedAndTheRestLoads) {
    const std::vector<std::string> updates = {
        "r = 'red'",
        "g = x'00'",
        "b = 1.5",
        "a = -0.25",
        "width = 'wide'",
        "width = 1e9",
        "width = 9e999",  // infinity
        "drawn_ms = 'yesterday'",
        "drawn_ms = -5",
        "points = x'0102030405'",
        "points = 'twelve'",
        "points = NULL",
        "points = zeroblob(8 * 36001)",
        // one point whose x is a NaN, then about 2e30
        "points = x'0000c07f00000000'",
        "points = x'cacaf27100000000'",
    };
    SaveSome();
    // A file made by another program need not have the NOT NULL.
    Sql(file,
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'points BLOB NOT NULL', 'points "
        "BLOB') WHERE name = 'strokes';");
    for (const auto& update : updates) {
        SCOPED_TRACE(update);
        fs::copy_file(file, dir / "saved.db", fs::copy_options::overwrite_existing);
        Sql(file, "UPDATE strokes SET " + update + " WHERE seq = 1 AND drawing = (SELECT max(drawing) FROM strokes)");
        engine::PlatformLog::Clear();
        {
            DrawingStore store(dir);
            const auto strokes = store.SlateStrokes();
            ASSERT_EQ(strokes.size(), 2u);
            EXPECT_FLOAT_EQ(strokes[0].points.vector()[0].y, 0.1f);
            EXPECT_FLOAT_EQ(strokes[1].points.vector()[0].y, 0.3f);
            const auto lines = LogLinesWith("Skipped");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_THAT(lines[0], testing::HasSubstr("Skipped 1 unreadable row(s) of strokes"));
            EXPECT_THAT(lines[0], testing::HasSubstr("stroke 1"));
        }
        fs::copy_file(dir / "saved.db", file, fs::copy_options::overwrite_existing);
    }
}

// A stroke held down longer than the cap keeps its first points rather than being lost.
TEST_F(DrawingStoreTest, AStrokeLongerThanTheCapKeepsItsFirstPoints) {
    {
        DrawingStore store(dir);
        store.AddStroke(Line(0.5f, DrawingStore::MAX_STROKE_POINTS + 5), {900, 700});
        store.Flush();
    }
    const auto strokes = DrawingStore(dir).SlateStrokes();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].points.size(), static_cast<size_t>(DrawingStore::MAX_STROKE_POINTS));
}

// A read that fails part way (here a view in place of the strokes table, made by another
// program, that fails at its second row) gives what it read, logs it and throws nothing.
TEST_F(DrawingStoreTest, AReadThatFailsPartWayIsLoggedAndGivesWhatItRead) {
    SaveSome();
    Sql(file,
        "ALTER TABLE strokes RENAME TO stroke_rows;"
        "CREATE VIEW strokes AS SELECT drawing, seq, CASE WHEN seq > 0 THEN abs(-9223372036854775808) ELSE "
        "drawn_ms END AS drawn_ms, r, g, b, a, width, points FROM stroke_rows;");
    DrawingStore store(dir);
    std::vector<StoredStroke> strokes;
    ASSERT_NO_THROW(strokes = store.SlateStrokes());
    EXPECT_TRUE(strokes.empty());
    EXPECT_EQ(LogLinesWith("Cannot read").size(), 1u);
    EXPECT_EQ(store.GalleryCount(), 1);
}

// A drawing's area or times out of range: the area falls back to the legacy one, a gallery
// card with a time that is not a time is left out, the others stay.
TEST_F(DrawingStoreTest, ADrawingWithAnAreaOrTimeItCannotHoldIsReadAsLegacyOrLeftOut) {
    SaveSome();
    Sql(file, "UPDATE drawings SET area_width = 'wide' WHERE kept_ms IS NULL");
    {
        DrawingStore store(dir);
        EXPECT_EQ(store.SlateArea(), StoredArea{});
        EXPECT_EQ(store.SlateStrokes().size(), 3u);
    }
    for (const auto& update : {"area_height = 0", "area_width = 1e30", "area_width = x'01'"}) {
        Sql(file, std::string("UPDATE drawings SET ") + update + " WHERE kept_ms IS NULL");
        DrawingStore store(dir);
        EXPECT_EQ(store.SlateArea(), StoredArea{}) << update;
    }
    {
        DrawingStore store(dir);
        store.Keep(Picture);
        store.Flush();
        ASSERT_EQ(store.GalleryCount(), 2);
    }
    Sql(file, "UPDATE drawings SET created_ms = 'then' WHERE id = (SELECT min(id) FROM drawings)");
    engine::PlatformLog::Clear();
    DrawingStore store(dir);
    const auto gallery = store.Gallery(0, 10);
    ASSERT_EQ(gallery.size(), 1u);
    EXPECT_EQ(gallery[0].strokes, 3);
    EXPECT_EQ(LogLinesWith("Skipped 1 unreadable row(s) of drawings").size(), 1u);
}

// A folder the program may not write: the saved drawings show, new strokes stay in memory,
// the file is not touched, and the store says why.
TEST_F(DrawingStoreTest, AReadOnlyFolderShowsTheSavedDrawingsAndKeepsNewOnesInMemory) {
    SaveSome();
    const auto before = fs::last_write_time(file);
    // Without the store's lock file (a copied folder) the lock fails; with it, the file's
    // journal cannot be made.
    for (const bool lockLeft : {false, true}) {
        SCOPED_TRACE(lockLeft ? "with the lock file" : "without the lock file");
        if (!lockLeft) fs::remove(dir / "Drawings.lock");
        if (lockLeft) std::ofstream(dir / "Drawings.lock").put('\n');
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        testsupport::RunUnprivileged(dir, [&] {
            DrawingStore store(dir);
            ASSERT_TRUE(store.available());
            EXPECT_EQ(store.SlateStrokes().size(), 3u);
            EXPECT_EQ(store.GalleryCount(), 1);
            store.AddStroke(Line(-0.5f), {900, 700});
            EXPECT_EQ(store.SlateStrokes().size(), 4u);
            store.Keep(Picture);
            EXPECT_EQ(store.GalleryCount(), 2);
            EXPECT_EQ(store.Thumbnail(store.Gallery(0, 1)[0].id).size(), 5u);
            EXPECT_EQ(store.pending(), 2u);
            EXPECT_EQ(store.trouble(), DrawingStore::Trouble::ReadOnly);
            EXPECT_EQ(store.TakeNews(), DrawingStore::Trouble::ReadOnly);
            EXPECT_EQ(store.TakeNews(), std::nullopt);
        });
        fs::permissions(dir, fs::perms::owner_all);
        EXPECT_EQ(fs::last_write_time(file), before);
    }
    EXPECT_EQ(DrawingStore(dir).SlateStrokes().size(), 3u);
}

// A first start with no room at all: what is drawn stays on hand and lands once there is room.
TEST_F(DrawingStoreTest, AFirstStartOnAFullDiskLandsTheStrokesOnceThereIsRoom) {
    auto store = [&] {
        testsupport::FileSizeLimit full(0);
        auto s = std::make_unique<DrawingStore>(dir);
        s->AddStroke(Line(0.1f), {900, 700});
        s->AddStroke(Line(0.2f), {900, 700});
        s->Flush();
        EXPECT_EQ(s->SlateStrokes().size(), 2u);
        EXPECT_EQ(s->pending(), 2u);
        EXPECT_EQ(s->trouble(), DrawingStore::Trouble::DiskFull);
        return s;
    }();
    store->Flush();  // room again: the retry lands them
    EXPECT_EQ(store->pending(), 0u);
    EXPECT_EQ(store->trouble(), DrawingStore::Trouble::None);
    EXPECT_EQ(LogLinesWith("works again").size(), 1u);
    store.reset();
    EXPECT_EQ(DrawingStore(dir).SlateStrokes().size(), 2u);
}

// A drawing wiped into the gallery while the disk is full is in the gallery at once, with its
// picture, and still there after it lands.
TEST_F(DrawingStoreTest, ADrawingKeptWhileTheDiskIsFullShowsInTheGalleryUntilItLands) {
    SaveSome();
    DrawingStore store(dir);
    store.LimitGrowthForTesting(true);
    for (int i = 0; i < 20; ++i) store.AddStroke(Line(0.01f * static_cast<float>(i), 2000), {900, 700});
    store.Keep(Picture);
    ASSERT_GE(store.pending(), 1u);
    EXPECT_EQ(store.GalleryCount(), 2);
    const auto newest = store.Gallery(0, 1);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].strokes, 23);
    EXPECT_EQ(store.Thumbnail(newest[0].id), Picture(std::vector<StoredStroke>(23), {}));
    EXPECT_TRUE(store.SlateStrokes().empty());
    // The gallery's card opens, and can be deleted, by the id shown.
    EXPECT_EQ(store.Strokes(newest[0].id).size(), 23u);
    store.LimitGrowthForTesting(false);
    store.Flush();
    EXPECT_EQ(store.pending(), 0u);
    EXPECT_EQ(store.Gallery(0, 1)[0].id, newest[0].id);
    EXPECT_EQ(store.Strokes(newest[0].id).size(), 23u);
}

// A read answers through the queue, on the main thread and never inside the call that asked:
// it sees every change queued before it and none queued after, also while the disk is full
// and the answer comes from the copy in memory.
TEST_F(DrawingStoreTest, AReadSeesTheChangesQueuedBeforeItAndAnswersLaterOnTheMainThread) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "disk full" : "disk with room");
        TempFolder folder{"slate-reads-"};
        DrawingStore store(folder.path());
        if (full) store.LimitGrowthForTesting(true);
        const auto main = std::this_thread::get_id();
        std::vector<std::string> answers;
        bool offMain = false;
        auto strokesOf = [&](const std::string& what) {
            return [&, what](DrawingStore::Content c) {
                offMain = offMain || std::this_thread::get_id() != main;
                answers.push_back(what + " " + std::to_string(c.strokes.size()) + " " +
                                  std::to_string(static_cast<int>(c.area.width)));
            };
        };
        store.AddStroke(Line(0.1f, 2000), {800, 600});
        store.ReadSlate(strokesOf("slate"));
        store.AddStroke(Line(0.2f, 2000), {800, 600});
        store.ReadSlate(strokesOf("slate"));
        store.Keep(Picture);
        store.ReadGallery(0, 5, [&](DrawingStore::GalleryPage page) {
            answers.push_back("gallery " + std::to_string(page.count) + " " +
                              std::to_string(page.drawings.size() ? page.drawings[0].strokes : -1) + " " +
                              std::to_string(page.thumbnails.size() ? page.thumbnails[0].back() : -1));
            // An answer may ask again; that one comes at a later hand-over too.
            store.ReadSlate(strokesOf("after keeping"));
        });
        EXPECT_TRUE(answers.empty()) << "answered inside the call that asked";
        store.Flush();
        EXPECT_TRUE(answers.empty()) << "answered before the main thread handed over";
        engine::WorkQueue::Settle();
        EXPECT_EQ(answers,
                  (std::vector<std::string>{"slate 1 800", "slate 2 800", "gallery 1 2 2", "after keeping 0 1090"}));
        EXPECT_FALSE(offMain);
        EXPECT_EQ(store.trouble(), full ? DrawingStore::Trouble::DiskFull : DrawingStore::Trouble::None);
        store.LimitGrowthForTesting(false);
    }
}
