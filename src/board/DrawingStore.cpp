/*
 * Keeps drawings in an SQLite file, where a row of `drawings` without a kept_ms is the slate's and
 * rows with one make up the gallery. Public calls wrap their SQL in jobs, changes in one queue and
 * reads in another, and Work runs both on the store's one connection: on a worker thread, or
 * inside the call under Emscripten. mutex_ guards the queues, counters and flags but is released
 * while a job runs, so callers can go on queuing. The folder lock, the file and its schema must be
 * in place before the worker starts. Without a connection, changes are dropped and reads give
 * defaults.
 */
#include "board/DrawingStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <future>

#include "board/DrawingPainter.h"
#include "db/DbCommand.h"
#include "platform/engine/DamagedFile.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/services/ImageEncoder.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kLog = "[Drawings] ";

// Runs at every open, hence IF NOT EXISTS. The area columns are left to the first migration:
// listed here too, they would make its ALTER TABLE fail on a new file. The strokes key keeps a
// drawing's strokes together in seq order. No foreign key ties the tables, so whoever removes a
// drawing must remove its strokes as well.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS drawings(
    id INTEGER PRIMARY KEY,
    created_ms INTEGER NOT NULL,
    kept_ms INTEGER,
    thumbnail BLOB);
CREATE INDEX IF NOT EXISTS drawings_by_kept ON drawings(kept_ms, id);
CREATE TABLE IF NOT EXISTS strokes(
    drawing INTEGER NOT NULL,
    seq INTEGER NOT NULL,
    drawn_ms INTEGER NOT NULL,
    r REAL NOT NULL, g REAL NOT NULL, b REAL NOT NULL, a REAL NOT NULL,
    width REAL NOT NULL,
    points BLOB NOT NULL,
    PRIMARY KEY(drawing, seq)) WITHOUT ROWID;
)";

// `PRAGMA user_version` of the file, and the steps that bring a file of each older version up
// to the next; a new file is made at version 0 by kSchema and goes through every step.
constexpr int kLatestVersion = 1;
// Entry v takes a file from version v to v + 1, so a new step needs kLatestVersion raised with it;
// raised alone, it leaves a null entry here. A file that has passed a step never runs it again, so
// later changes belong in a new step. SQLite adds a NOT NULL column only with a default that is
// not null.
constexpr const char* kMigrations[kLatestVersion] = {
    // 0 -> 1: each drawing keeps the size of the area it was drawn on (UI units); drawings
    // kept before were all drawn on a 1280x720 screen's area.
    "ALTER TABLE drawings ADD COLUMN area_width REAL NOT NULL DEFAULT 1090;"
    "ALTER TABLE drawings ADD COLUMN area_height REAL NOT NULL DEFAULT 720;",
};

// Wall-clock time, which can be set back, so kept_ms need not grow from one drawing to the next.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// x and y of each point as 32-bit floats in the machine's byte order (z is always 0).
std::vector<uint8_t> PackPoints(const std::vector<engine::Vec3>& points) {
    // Eight bytes a point: 3 points make 24 bytes, the second at bytes 8 to 15. Gallery divides
    // blob lengths by the same 8 to count points.
    std::vector<uint8_t> out(points.size() * 8);
    for (size_t i = 0; i < points.size(); ++i) {
        std::memcpy(&out[i * 8], &points[i].x, 4);
        std::memcpy(&out[i * 8 + 4], &points[i].y, 4);
    }
    return out;
}

// The reverse of PackPoints. Bytes short of a whole point are left out: 20 bytes give 2 points.
std::vector<engine::Vec3> UnpackPoints(const std::vector<uint8_t>& bytes) {
    std::vector<engine::Vec3> out(bytes.size() / 8);
    for (size_t i = 0; i < out.size(); ++i) {
        std::memcpy(&out[i].x, &bytes[i * 8], 4);
        std::memcpy(&out[i].y, &bytes[i * 8 + 4], 4);
    }
    return out;
}

// The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE, 778, becomes 10,
// SQLITE_IOERR. Read it before running anything else on the connection, which would replace it.
int LastError(DbConnection& db) { return db.Handle() ? sqlite3_extended_errcode(db.Handle()) & 0xff : SQLITE_ERROR; }

// Failures that pass when the disk or the other reader lets go; anything else is a fault of
// the change itself.
bool IsTransient(int code) {
    return code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_BUSY || code == SQLITE_LOCKED ||
           code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_NOMEM;
}

// A command shares its connection; the store owns this one and outlives every command on it.
std::shared_ptr<DbConnection> Borrowed(DbConnection& db) { return {&db, [](DbConnection*) {}}; }

// Parameters are bound in the order given, the first as ?1. Callers check no result, so a failure
// has to reach them as an exception.
void Exec(DbConnection& db, const std::string& sql, std::vector<DbValue> params = {}) {
    DbCommand c(Borrowed(db), sql);
    for (auto& p : params) c.AddParameter(std::move(p));
    c.ExecuteNonQuery();
}

// Each row's values, integers in full.
std::vector<std::vector<DbValue>> Query(DbConnection& db, const std::string& sql, std::vector<DbValue> params = {}) {
    DbCommand c(Borrowed(db), sql);
    for (auto& p : params) c.AddParameter(std::move(p));
    std::vector<std::vector<DbValue>> rows;
    while (c.Step()) rows.push_back(c.RowValues());
    return rows;
}

// The drawing not yet kept, or nothing before the first stroke and after a Keep. Should several
// rows lack a kept_ms, the highest id wins.
std::optional<int64_t> SlateDrawing(DbConnection& db) {
    auto rows = Query(db, "SELECT id FROM drawings WHERE kept_ms IS NULL ORDER BY id DESC LIMIT 1");
    if (rows.empty()) return std::nullopt;
    return rows[0][0].AsInt64();
}

// Strokes come in seq order, the order they were added, so painting them in turn puts later ones
// on top. An unknown drawing gives an empty list, just like one without strokes.
std::vector<StoredStroke> ReadStrokes(DbConnection& db, int64_t drawing) {
    std::vector<StoredStroke> out;
    for (auto& row : Query(db,
                           "SELECT drawn_ms, r, g, b, a, width, points FROM strokes WHERE drawing = ?1 ORDER BY seq",
                           {DbValue(drawing)})) {
        StoredStroke s;
        s.drawnAtMs = row[0].AsInt64();
        // The values were floats widened to double when stored, so narrowing them gives back the
        // same floats.
        s.color = {static_cast<float>(row[1].AsDouble()), static_cast<float>(row[2].AsDouble()),
                   static_cast<float>(row[3].AsDouble()), static_cast<float>(row[4].AsDouble())};
        s.width = static_cast<float>(row[5].AsDouble());
        s.points = UnpackPoints(row[6].AsBlob());
        out.push_back(std::move(s));
    }
    return out;
}

// An unknown drawing gets the default DrawingArea, not an error.
DrawingArea ReadArea(DbConnection& db, int64_t drawing) {
    auto rows = Query(db, "SELECT area_width, area_height FROM drawings WHERE id = ?1", {DbValue(drawing)});
    if (rows.empty()) return {};
    return {static_cast<float>(rows[0][0].AsDouble()), static_cast<float>(rows[0][1].AsDouble())};
}

// KeepSlate calls this inside a change, so the painting and PNG encoding take place with the write
// transaction open, on whichever thread runs Work.
std::vector<uint8_t> MakeThumbnail(const std::vector<StoredStroke>& strokes, const DrawingArea& area) {
    const auto image =
        DrawingPainter::Thumbnail(strokes, area, DrawingStore::THUMB_WIDTH, DrawingStore::THUMB_HEIGHT);
    return services::ImageEncoder::Png(image.width, image.height, image.rgba);
}

// Turns the slate's row into a gallery row by giving it a kept_ms, after which there is no slate
// until the next AddStroke makes one. A slate undone to nothing is deleted instead, so no empty
// card is added. It opens no transaction and relies on the caller's.
void KeepSlate(DbConnection& db) {
    const auto slate = SlateDrawing(db);
    if (!slate) return;
    const auto strokes = ReadStrokes(db, *slate);
    if (strokes.empty()) {
        Exec(db, "DELETE FROM drawings WHERE id = ?1", {DbValue(*slate)});
        return;
    }
    Exec(db, "UPDATE drawings SET kept_ms = ?2, thumbnail = ?3 WHERE id = ?1",
         {DbValue(*slate), DbValue(NowMs()), DbValue(MakeThumbnail(strokes, ReadArea(db, *slate)))});
}

// Brings the file to kLatestVersion, each step in a transaction of its own.
void Migrate(DbConnection& db, const std::string& file) {
    // SQLite reports 0 for a file whose version was never set, so a new file starts with the first
    // step.
    const int64_t version = Query(db, "PRAGMA user_version")[0][0].AsInt64();
    if (version > kLatestVersion) {
        engine::PlatformLog::Warn(std::string(kLog) + file + " is of a newer version (" + std::to_string(version) +
                                  ") than this program knows (" + std::to_string(kLatestVersion) +
                                  "); its drawings are read as this version's.");
        return;
    }
    for (int64_t v = version; v < kLatestVersion; ++v) {
        Exec(db, "BEGIN IMMEDIATE");
        try {
            DbCommand step(Borrowed(db), kMigrations[v]);
            step.ExecuteScript();
            if (step.ScriptError())
                throw engine::DatabaseError(*step.ScriptError() + " (bringing " + file + " from version " +
                                            std::to_string(v) + " to " + std::to_string(v + 1) + ")");
            Exec(db, "PRAGMA user_version = " + std::to_string(v + 1));
            Exec(db, "COMMIT");
        } catch (...) {
            // SQLite ends the transaction itself on some errors, and autocommit is then on again.
            // Plain sqlite3_exec throws nothing, so the first error is the one passed on.
            if (!sqlite3_get_autocommit(db.Handle())) sqlite3_exec(db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

// Guards the pointer, not the use of the store: a reference from Shared() is good only until the
// folder changes or CloseShared() runs.
std::mutex g_sharedMutex;
std::unique_ptr<DrawingStore> g_shared;
}  // namespace

DrawingStore& DrawingStore::Shared() {
    std::lock_guard lock(g_sharedMutex);
    const fs::path folder = engine::DataFolders::Writable();
    if (!g_shared || g_shared->folder() != folder) {
        // The old store goes first: its destructor tries the queued changes, joins its worker and
        // gives up its folder lock before the new one opens. A plain assignment would have both
        // alive for a while.
        g_shared.reset();
        g_shared = std::make_unique<DrawingStore>(folder);
    }
    return *g_shared;
}

void DrawingStore::CloseShared() {
    std::lock_guard lock(g_sharedMutex);
    g_shared.reset();
}

// file_ is built from folder_, so folder_ must stay declared before it in the class.
DrawingStore::DrawingStore(fs::path folder) : folder_(std::move(folder)), file_(folder_ / FILE_NAME) {
    Open();
#ifndef __EMSCRIPTEN__
    // Started last, when the connection is ready; Open can therefore work without mutex_.
    if (available()) worker_ = std::thread([this] { Work(); });
#endif
}

DrawingStore::~DrawingStore() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Work looks at stop_ only once the queues are empty or the head change has failed, so joining
    // gives the queued changes their chance. With the worker gone, changes_ is read below without
    // the mutex.
    if (worker_.joinable()) worker_.join();
    if (!changes_.empty())
        engine::PlatformLog::Warn(std::string(kLog) + std::to_string(changes_.size()) + " change(s) to " +
                                  file_.string() + " could not be written before closing");
}

// Each way out that leaves connection_ null makes available() false, and the store then runs
// without keeping anything. The lock is taken before the file is touched, so two holders never
// work on one file.
void DrawingStore::Open() {
    try {
        lock_ = std::make_unique<engine::FileLock>(folder_ / "Drawings.lock");
    } catch (const engine::IOError& e) {
        engine::PlatformLog::Warn(std::string(kLog) + e.what() + "; drawings are not kept in this run.");
        return;
    }
    if (!lock_->held()) {
        engine::PlatformLog::Warn(std::string(kLog) + "The slate is open in another program on " + folder_.string() +
                                  "; drawings made here are not kept.");
        // heldElsewhere_ tells this case apart from a folder or file that could not be opened.
        lock_.reset();
        heldElsewhere_ = true;
        return;
    }
    try {
        OpenFile();
    } catch (const engine::Error& e) {
        // The code lives in the connection's handle, so it is taken before the reset. The reset
        // also closes the file before it is moved.
        const int code = connection_ ? LastError(*connection_) : SQLITE_ERROR;
        connection_.reset();
        // Only codes that speak of the content, such as damage or a missing column (SQLITE_ERROR),
        // have the file moved aside. A busy file or a full disk says nothing against the drawings,
        // so the file stays where it is.
        if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT && code != SQLITE_ERROR && code != SQLITE_FORMAT) {
            engine::PlatformLog::Warn(std::string(kLog) + "Cannot open " + file_.string() + " (" + e.what() +
                                      "); drawings are not kept in this run.");
            return;
        }
        try {
            // Throws when the file cannot be moved, so OpenFile runs again only once the name is
            // free. There is no third try.
            MoveDamagedAside(e.what());
            OpenFile();
        } catch (const engine::Error& again) {
            connection_.reset();
            engine::PlatformLog::Warn(std::string(kLog) + "Cannot start a new " + file_.string() + " (" + again.what() +
                                      "); drawings are not kept in this run.");
        }
    }
}

void DrawingStore::OpenFile() {
    // Assigned before Open() so that the caller can still read the error code from it after a
    // failure.
    connection_ = std::make_shared<DbConnection>(file_.string());
    connection_->Open();
    auto& db = *connection_;
    // A file locked by another connection is waited for up to 2 seconds before SQLITE_BUSY comes
    // back.
    sqlite3_busy_timeout(db.Handle(), 2000);
    // The first read of a file that is not a database fails here.
#ifdef __EMSCRIPTEN__
    // The page keeps the folder between frames, never inside a change, in one transaction of
    // its own (src/platform/web/store.js): a journal file would only be more bytes to keep.
    Query(db, "PRAGMA journal_mode = MEMORY");
#else
    Query(db, "PRAGMA journal_mode = WAL");
#endif
    // Every commit reaches the disk before the next change: a power cut keeps what was drawn.
    Exec(db, "PRAGMA synchronous = FULL");
    DbCommand schema(connection_, kSchema);
    schema.ExecuteScript();
    // A failed script is reported through ScriptError(), so it must be turned into an exception
    // here or the open would carry on with half a schema.
    if (schema.ScriptError()) throw engine::DatabaseError(*schema.ScriptError() + " (schema of " + file_.string() + ")");
    Migrate(db, file_.string());
    // A file of another shape fails on its columns.
    Query(db, "SELECT id, created_ms, kept_ms, thumbnail, area_width, area_height FROM drawings LIMIT 1");
    // Column names are checked when a statement is prepared, so this catches a wrong shape even in
    // an empty table. It comes after Migrate, which adds the area columns.
    Query(db, "SELECT drawing, seq, drawn_ms, r, g, b, a, width, points FROM strokes LIMIT 1");
}

void DrawingStore::MoveDamagedAside(const std::string& reason) {
    try {
        // SQLite looks for a journal by the database's name plus a suffix, so the files below take
        // the new name with the same endings.
        const fs::path aside = engine::DamagedFile::MoveAside(file_);
        // Its journal belongs to it, never to the new file.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (fs::exists(file_.string() + suffix)) fs::rename(file_.string() + suffix, aside.string() + suffix, ignored);
        }
        engine::PlatformLog::Warn(std::string(kLog) + "The drawings file " + file_.string() + " is damaged (" + reason +
                                  "); moved it to " + aside.string() + ". The slate starts empty with a new file.");
    } catch (const engine::IOError& e) {
        engine::PlatformLog::Warn(std::string(kLog) + "The drawings file " + file_.string() + " is damaged (" + reason +
                                  ") and " + e.what() + "; the slate starts empty.");
        throw;
    }
}

// The change usually runs after the caller has returned, so it must own all it captures. Captures
// by reference are only for RunRead, which waits.
void DrawingStore::Queue(Job change) {
    if (!available()) return;
    {
        std::lock_guard lock(mutex_);
        changes_.push_back(std::move(change));
    }
    wake_.notify_all();
#ifdef __EMSCRIPTEN__
    Work();  // no thread in the page: the change is written now, on the main loop
#endif
}

// Blocks until the read has run, and leaves the caller's default result untouched when the store
// is unavailable. Never call it from inside a job: the worker would wait for itself.
void DrawingStore::RunRead(Job read) {
    if (!available()) return;
    std::promise<void> done;
    auto result = done.get_future();
    {
        std::lock_guard lock(mutex_);
        // References to the locals hold because result.get() does not return before the promise is
        // set. Catching everything keeps a failed read from ending the worker; get() throws it
        // again in the caller.
        reads_.push_back([&read, &done](DbConnection& db) {
            try {
                read(db);
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
    }
    wake_.notify_all();
#ifdef __EMSCRIPTEN__
    Work();
#endif
    result.get();
}

// True means finished with the change, whether written or refused for good; false means keep it
// and try again. A change may thus run several times and must not use up what it captured.
bool DrawingStore::TryWrite(Job& change) {
    auto& db = *connection_;
    try {
        // Takes the write lock at once, so a busy file shows before the change has done any work.
        Exec(db, "BEGIN IMMEDIATE");
        change(db);
        Exec(db, "COMMIT");
        return true;
    } catch (const engine::Error& e) {
        // Taken before the ROLLBACK, which would overwrite it.
        const int code = LastError(db);
        if (!sqlite3_get_autocommit(db.Handle())) sqlite3_exec(db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (!IsTransient(code)) {
            engine::PlatformLog::Warn(std::string(kLog) + "A change to " + file_.string() +
                                      " was refused and dropped: " + e.what());
            return true;
        }
        // Work sets failing_ after this returns, so the first failure in a row is logged and the
        // retries after it are silent until one succeeds.
        if (!failing_)
            engine::PlatformLog::Warn(std::string(kLog) + "Cannot save to " + file_.string() + " (" + e.what() +
                                      "); the slate keeps its strokes and saving resumes when it can.");
        return false;
    }
}

// Alternates between the queues: changes first, in order, then reads, then sleep. A failed head
// change holds back those behind it, since they may build on it, as an Undo does on its stroke.
void DrawingStore::Work() {
    std::unique_lock lock(mutex_);
    bool backOff = false;  // the head change just failed: serve reads, then wait a while
    for (;;) {
        if (!changes_.empty() && !backOff) {
            // Copied, not moved: the change keeps its place at the head until it is done, so a
            // failed one is not lost and pending() still counts it.
            Job change = changes_.front();
            busy_ = true;
            lock.unlock();
            const bool done = TryWrite(change);
            lock.lock();
            busy_ = false;
            if (done) {
                changes_.pop_front();
                ++written_;
                if (failing_)
                    engine::PlatformLog::Write(std::string(kLog) + "Saving to " + file_.string() + " works again.");
                failing_ = false;
            } else {
                failing_ = backOff = true;
                ++failures_;
            }
            continue;
        }
        // Reads come after the changes queued before them, unless those cannot be written.
        if (!reads_.empty()) {
            Job read = std::move(reads_.front());
            reads_.pop_front();
            // The read has already left its queue, so busy_ is what tells Flush that work is still
            // going on.
            busy_ = true;
            lock.unlock();
            read(*connection_);
            lock.lock();
            busy_ = false;
            continue;
        }
        // Reached when no read waits and the changes are either all done or stuck behind a
        // failure, the two states Flush waits for.
        idle_.notify_all();
        if (stop_) return;
#ifdef __EMSCRIPTEN__
        return;  // called, not a thread: done when nothing more can be done now
#endif
        if (backOff) {
            // Retried after a while, or at once when something new arrives.
            const size_t queued = changes_.size();
            wake_.wait_for(lock, std::chrono::milliseconds(500),
                           [&] { return stop_ || !reads_.empty() || changes_.size() != queued; });
            // With 2 changes stuck, a read alone leaves the count at 2, so backOff stays and the
            // read is served without another try at the disk. A third change makes it 3, and the
            // head is retried at once, as it is after a timeout.
            backOff = !reads_.empty() && changes_.size() == queued && !stop_;
            if (stop_) return;
            continue;
        }
        // The condition is checked under the mutex before sleeping, so a job queued just before
        // this line is not missed.
        wake_.wait(lock, [this] { return stop_ || !reads_.empty() || !changes_.empty(); });
    }
}

void DrawingStore::Flush() {
    if (!available()) return;
#ifdef __EMSCRIPTEN__
    Work();  // whatever it could not write stays queued: nothing else would write it meanwhile
    return;
#endif
    std::unique_lock lock(mutex_);
    // Only failures after this point end the wait. If the head change is already failing, Flush
    // waits for its next try, which may be half a second away.
    const int64_t failuresBefore = failures_;
    idle_.wait(lock, [&] { return !busy_ && reads_.empty() && (changes_.empty() || failures_ != failuresBefore); });
}

int64_t DrawingStore::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

size_t DrawingStore::pending() const {
    std::lock_guard lock(mutex_);
    return changes_.size();
}

void DrawingStore::AddStroke(StoredStroke stroke, DrawingArea area) {
    // Work copies the job for each attempt; the shared pointer lets the copies use one stroke
    // instead of copying its points.
    auto shared = std::make_shared<StoredStroke>(std::move(stroke));
    Queue([shared, area](DbConnection& db) {
        // Looked up when the change runs, not when it was queued, so a Keep queued earlier has
        // already cleared the slate.
        auto slate = SlateDrawing(db);
        if (!slate) {
            Exec(db, "INSERT INTO drawings(created_ms, area_width, area_height) VALUES (?1, ?2, ?3)",
                 {DbValue(shared->drawnAtMs), DbValue(double{area.width}), DbValue(double{area.height})});
            slate = db.LastInsertRowId();
        } else {
            // A slate undone to nothing starts again: on the area of its new first stroke.
            Exec(db,
                 "UPDATE drawings SET created_ms = ?2, area_width = ?3, area_height = ?4 "
                 "WHERE id = ?1 AND NOT EXISTS (SELECT 1 FROM strokes WHERE drawing = ?1)",
                 {DbValue(*slate), DbValue(shared->drawnAtMs), DbValue(double{area.width}),
                  DbValue(double{area.height})});
        }
        const auto& s = *shared;
        // seq is one past the highest left, or 0 for the first: after 0, 1, 2 and an Undo, the
        // next stroke is 2 again.
        Exec(db,
             "INSERT INTO strokes(drawing, seq, drawn_ms, r, g, b, a, width, points) "
             "VALUES (?1, (SELECT coalesce(max(seq) + 1, 0) FROM strokes WHERE drawing = ?1), ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
             {DbValue(*slate), DbValue(s.drawnAtMs), DbValue(double{s.color.r}), DbValue(double{s.color.g}),
              DbValue(double{s.color.b}), DbValue(double{s.color.a}), DbValue(double{s.width}),
              DbValue(PackPoints(s.points.vector()))});
    });
}

// With no strokes max(seq) is null and matches nothing, so a further Undo does no harm. The
// drawing's row stays for AddStroke to reuse or KeepSlate to delete.
void DrawingStore::Undo() {
    Queue([](DbConnection& db) {
        if (auto slate = SlateDrawing(db))
            Exec(db,
                 "DELETE FROM strokes WHERE drawing = ?1 AND seq = (SELECT max(seq) FROM strokes WHERE drawing = ?1)",
                 {DbValue(*slate)});
    });
}

void DrawingStore::Keep() { Queue(KeepSlate); }

void DrawingStore::Reopen(int64_t id) {
    Queue([id](DbConnection& db) {
        // Keeping comes first, in the same transaction; otherwise two rows would lack a kept_ms
        // and SlateDrawing could pick the wrong one.
        KeepSlate(db);
        Exec(db, "UPDATE drawings SET kept_ms = NULL WHERE id = ?1", {DbValue(id)});
    });
}

void DrawingStore::Delete(int64_t id) {
    Queue([id](DbConnection& db) {
        // Both deletes share one transaction. SQLite may give a deleted highest id to a new
        // drawing, which would then take over any strokes left behind.
        Exec(db, "DELETE FROM strokes WHERE drawing = ?1", {DbValue(id)});
        Exec(db, "DELETE FROM drawings WHERE id = ?1", {DbValue(id)});
    });
}

// Finding the slate and reading it happen in one job, so no queued change can come between them.
std::vector<StoredStroke> DrawingStore::SlateStrokes() {
    std::vector<StoredStroke> out;
    RunRead([&out](DbConnection& db) {
        if (auto slate = SlateDrawing(db)) out = ReadStrokes(db, *slate);
    });
    return out;
}

DrawingArea DrawingStore::SlateArea() {
    DrawingArea out;
    RunRead([&out](DbConnection& db) {
        if (auto slate = SlateDrawing(db)) out = ReadArea(db, *slate);
    });
    return out;
}

DrawingArea DrawingStore::Area(int64_t id) {
    DrawingArea out;
    RunRead([&out, id](DbConnection& db) { out = ReadArea(db, id); });
    return out;
}

// 0 means the store is unavailable, since an opened file has been through Migrate.
int DrawingStore::Version() {
    int out = 0;
    RunRead([&out](DbConnection& db) { out = static_cast<int>(Query(db, "PRAGMA user_version")[0][0].AsInt64()); });
    return out;
}

std::vector<StoredStroke> DrawingStore::Strokes(int64_t id) {
    std::vector<StoredStroke> out;
    RunRead([&out, id](DbConnection& db) { out = ReadStrokes(db, id); });
    return out;
}

// Uses the same condition as Gallery, so the count fits its pages.
int DrawingStore::GalleryCount() {
    int out = 0;
    RunRead([&out](DbConnection& db) {
        out = static_cast<int>(Query(db, "SELECT count(*) FROM drawings WHERE kept_ms IS NOT NULL")[0][0].AsInt64());
    });
    return out;
}

std::vector<StoredDrawing> DrawingStore::Gallery(int offset, int limit) {
    std::vector<StoredDrawing> out;
    RunRead([&](DbConnection& db) {
        // The page is cut before the join, so only its own strokes are counted; the LEFT JOIN
        // keeps a drawing without any. Blobs of 24 and 16 bytes sum to 40, which makes 5 points.
        // The id settles equal kept_ms values, so the order stays fixed from page to page.
        for (auto& row : Query(db,
                               "SELECT d.id, d.created_ms, d.kept_ms, count(s.seq), coalesce(sum(length(s.points)), 0) / 8 "
                               "FROM (SELECT id, created_ms, kept_ms FROM drawings WHERE kept_ms IS NOT NULL "
                               "      ORDER BY kept_ms DESC, id DESC LIMIT ?2 OFFSET ?1) d "
                               "LEFT JOIN strokes s ON s.drawing = d.id "
                               "GROUP BY d.id ORDER BY d.kept_ms DESC, d.id DESC",
                               {DbValue(offset), DbValue(limit)}))
            out.push_back({row[0].AsInt64(), static_cast<int>(row[3].AsInt64()), row[4].AsInt64(), row[1].AsInt64(),
                           row[2].AsInt64()});
    });
    return out;
}

std::vector<uint8_t> DrawingStore::Thumbnail(int64_t id) {
    std::vector<uint8_t> out;
    RunRead([&out, id](DbConnection& db) {
        auto rows = Query(db, "SELECT thumbnail FROM drawings WHERE id = ?1", {DbValue(id)});
        // A slate that was never kept has a null thumbnail, which gives an empty result like an
        // unknown id.
        if (!rows.empty() && rows[0][0].GetKind() == DbValue::Kind::Blob) out = rows[0][0].AsBlob();
    });
    return out;
}

// Goes through RunRead because a checkpoint cannot run inside the transaction TryWrite opens.
// Under the limit, a change that needs a new page fails with SQLITE_FULL, which IsTransient counts
// as worth retrying.
void DrawingStore::LimitGrowthForTesting(bool limited) {
    RunRead([limited](DbConnection& db) {
        if (limited) {
            // Checkpoint first so the limit counts the whole file, then forbid any new page.
            Query(db, "PRAGMA wal_checkpoint(TRUNCATE)");
            const auto pages = Query(db, "PRAGMA page_count")[0][0].AsInt64();
            Query(db, "PRAGMA max_page_count = " + std::to_string(pages));
        } else {
            Query(db, "PRAGMA max_page_count = 4294967294");
        }
    });
}
