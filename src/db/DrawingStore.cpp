#include "db/DrawingStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

#include "db/DbCommand.h"
#include "db/DbTransaction.h"
#include "platform/engine/DamagedFile.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kLog = "[Drawings] ";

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
constexpr const char* kMigrations[kLatestVersion] = {
    // 0 -> 1: each drawing keeps the size of the area it was drawn on (UI units); drawings
    // kept before were all drawn on a 1280x720 screen's area.
    "ALTER TABLE drawings ADD COLUMN area_width REAL NOT NULL DEFAULT 1090;"
    "ALTER TABLE drawings ADD COLUMN area_height REAL NOT NULL DEFAULT 720;",
};

// Bounds of what the slate itself ever writes, with room to spare: points are in drawing
// units (a screen is a few units across), widths in UI units, areas in UI units.
constexpr double kMaxCoordinate = 1e4;
constexpr double kMaxWidth = 1e3;
constexpr double kMinArea = 1, kMaxArea = 1e5;
// Times before 1970 or after the year 9999 are not a clock's.
constexpr int64_t kMaxTimeMs = 253402300799999;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// x and y of each point as 32-bit floats in the machine's byte order (z is always 0).
// A stroke beyond the cap keeps its first points: read back, a longer one would be skipped.
std::vector<uint8_t> PackPoints(const std::vector<engine::Vec3>& points) {
    const size_t kept = std::min(points.size(), static_cast<size_t>(DrawingStore::MAX_STROKE_POINTS));
    std::vector<uint8_t> out(kept * 8);
    for (size_t i = 0; i < kept; ++i) {
        std::memcpy(&out[i * 8], &points[i].x, 4);
        std::memcpy(&out[i * 8 + 4], &points[i].y, 4);
    }
    return out;
}

// SQLite's primary result code for a failure, SQLITE_ERROR for one that is not SQLite's.
int CodeOf(const engine::Error& e) {
    const auto* db = dynamic_cast<const engine::DatabaseError*>(&e);
    return db && db->code() ? db->code() & 0xff : SQLITE_ERROR;
}

// Failures that pass when the disk or the other reader lets go; anything else is a fault of
// the change itself.
bool IsTransient(int code) {
    return code == SQLITE_FULL || code == SQLITE_IOERR || code == SQLITE_BUSY || code == SQLITE_LOCKED ||
           code == SQLITE_CANTOPEN || code == SQLITE_READONLY || code == SQLITE_NOMEM || code == SQLITE_PERM;
}

// Why the file cannot be opened for writing, as a parent would be told: a folder where no file
// can be made cannot be written; otherwise it is taken for want of room (a full disk still
// makes an empty file).
DrawingStore::Trouble TroubleOf(const fs::path& folder) {
    const fs::path probe = folder / "Drawings.db.probe";
    const bool made = std::ofstream(probe).good();
    std::error_code ignored;
    fs::remove(probe, ignored);
    return made ? DrawingStore::Trouble::DiskFull : DrawingStore::Trouble::ReadOnly;
}

// A command shares its connection; the store owns this one and outlives every command on it.
std::shared_ptr<DbConnection> Borrowed(DbConnection& db) {
    return {&db, [](DbConnection*) {}};
}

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

// A value that is not what the store wrote: the row it is in is skipped.
struct BadValue {
    std::string what;
};

int64_t Integer(const DbValue& v, const char* column, int64_t min, int64_t max) {
    if (v.GetKind() != DbValue::Kind::Integer) throw BadValue{std::string(column) + " is not a whole number"};
    const int64_t n = v.AsInt64();
    if (n < min || n > max) throw BadValue{std::string(column) + " is out of range (" + std::to_string(n) + ")"};
    return n;
}

// SQLite hands a REAL column's whole numbers back as integers only when they were stored as
// such by another program; both are numbers.
float Real(const DbValue& v, const char* column, double min, double max) {
    double d = 0;
    if (v.GetKind() == DbValue::Kind::Real) {
        d = v.AsDouble();
    } else if (v.GetKind() == DbValue::Kind::Integer) {
        d = static_cast<double>(v.AsInt64());
    } else {
        throw BadValue{std::string(column) + " is not a number"};
    }
    if (!std::isfinite(d) || d < min || d > max)
        throw BadValue{std::string(column) + " is out of range (" + std::to_string(d) + ")"};
    return static_cast<float>(d);
}

std::vector<engine::Vec3> Points(const DbValue& v) {
    if (v.GetKind() != DbValue::Kind::Blob) throw BadValue{"points is not a blob"};
    const auto& bytes = v.AsBlob();
    if (bytes.size() % 8 != 0) throw BadValue{"points has " + std::to_string(bytes.size()) + " bytes, not 8 a point"};
    if (bytes.size() / 8 > static_cast<size_t>(DrawingStore::MAX_STROKE_POINTS))
        throw BadValue{"points holds " + std::to_string(bytes.size() / 8) + " points, more than a stroke has"};
    std::vector<engine::Vec3> out(bytes.size() / 8);
    for (size_t i = 0; i < out.size(); ++i) {
        std::memcpy(&out[i].x, &bytes[i * 8], 4);
        std::memcpy(&out[i].y, &bytes[i * 8 + 4], 4);
        if (!std::isfinite(out[i].x) || !std::isfinite(out[i].y) || std::fabs(out[i].x) > kMaxCoordinate ||
            std::fabs(out[i].y) > kMaxCoordinate)
            throw BadValue{"point " + std::to_string(i) + " is out of range"};
    }
    return out;
}

// Rows a read skipped, told in one log line a read.
class Skipped {
public:
    explicit Skipped(const char* table) : table_(table) {}
    void Add(const std::string& key, const BadValue& bad) {
        if (count_++ == 0) first_ = key + " (" + bad.what + ")";
    }
    ~Skipped() {
        if (count_)
            engine::PlatformLog::Warn(std::string(kLog) + "Skipped " + std::to_string(count_) +
                                      " unreadable row(s) of " + table_ + " in " + DrawingStore::FILE_NAME +
                                      ", the first " + first_ + ".");
    }
    Skipped(const Skipped&) = delete;
    Skipped& operator=(const Skipped&) = delete;

private:
    const char* table_;
    int count_ = 0;
    std::string first_;
};

std::optional<int64_t> SlateDrawing(DbConnection& db) {
    auto rows = Query(db, "SELECT id FROM drawings WHERE kept_ms IS NULL ORDER BY id DESC LIMIT 1");
    if (rows.empty()) return std::nullopt;
    return rows[0][0].AsInt64();
}

std::vector<StoredStroke> ReadStrokes(DbConnection& db, int64_t drawing) {
    std::vector<StoredStroke> out;
    Skipped skipped("strokes");
    for (auto& row :
         Query(db, "SELECT seq, drawn_ms, r, g, b, a, width, points FROM strokes WHERE drawing = ?1 ORDER BY seq",
               {DbValue(drawing)})) {
        try {
            StoredStroke s;
            s.drawnAtMs = Integer(row[1], "drawn_ms", 0, kMaxTimeMs);
            s.color = {Real(row[2], "r", 0, 1), Real(row[3], "g", 0, 1), Real(row[4], "b", 0, 1),
                       Real(row[5], "a", 0, 1)};
            s.width = Real(row[6], "width", 0, kMaxWidth);
            s.points = Points(row[7]);
            out.push_back(std::move(s));
        } catch (const BadValue& bad) {
            skipped.Add("drawing " + std::to_string(drawing) + " stroke " + row[0].ToString(), bad);
        }
    }
    return out;
}

StoredArea ReadArea(DbConnection& db, int64_t drawing) {
    auto rows = Query(db, "SELECT area_width, area_height FROM drawings WHERE id = ?1", {DbValue(drawing)});
    if (rows.empty()) return {};
    try {
        return {Real(rows[0][0], "area_width", kMinArea, kMaxArea),
                Real(rows[0][1], "area_height", kMinArea, kMaxArea)};
    } catch (const BadValue& bad) {
        Skipped("drawings").Add("drawing " + std::to_string(drawing), bad);
        return {};
    }
}

void KeepSlate(DbConnection& db, int64_t keptMs, const DrawingStore::ThumbnailPainter& thumbnail) {
    const auto slate = SlateDrawing(db);
    if (!slate) return;
    const auto strokes = ReadStrokes(db, *slate);
    if (strokes.empty()) {
        Exec(db, "DELETE FROM drawings WHERE id = ?1", {DbValue(*slate)});
        return;
    }
    Exec(db, "UPDATE drawings SET kept_ms = ?2, thumbnail = ?3 WHERE id = ?1",
         {DbValue(*slate), DbValue(keptMs), DbValue(thumbnail(strokes, ReadArea(db, *slate)))});
}

// The thumbnail is painted once, though a change may run on the copy in memory and then on
// the file.
DrawingStore::ThumbnailPainter PaintedOnce(DrawingStore::ThumbnailPainter paint) {
    auto done = std::make_shared<std::optional<std::vector<uint8_t>>>();
    return [paint = std::move(paint), done](const std::vector<StoredStroke>& strokes, const StoredArea& area) {
        if (!*done) *done = paint(strokes, area);
        return **done;
    };
}

void Script(DbConnection& db, const std::string& sql, const std::string& what) {
    DbCommand script(Borrowed(db), sql);
    script.ExecuteScript();
    if (script.ScriptError())
        throw engine::DatabaseError(*script.ScriptError() + " (" + what + ")", script.ScriptErrorCode());
}

// Brings the file to kLatestVersion, each step in a transaction of its own.
void Migrate(DbConnection& db, const std::string& file) {
    const int64_t version = Query(db, "PRAGMA user_version")[0][0].AsInt64();
    if (version > kLatestVersion) {
        engine::PlatformLog::Warn(std::string(kLog) + file + " is of a newer version (" + std::to_string(version) +
                                  ") than this program knows (" + std::to_string(kLatestVersion) +
                                  "); its drawings are read as this version's.");
        return;
    }
    for (int64_t v = version; v < kLatestVersion; ++v) {
        DbTransaction transaction(Borrowed(db));
        Script(db, kMigrations[v],
               "bringing " + file + " from version " + std::to_string(v) + " to " + std::to_string(v + 1));
        Exec(db, "PRAGMA user_version = " + std::to_string(v + 1));
        transaction.Commit();
    }
}

// The tables made and brought to this version, and checked for the columns the store reads.
void Prepare(DbConnection& db, const std::string& file) {
    Script(db, kSchema, "schema of " + file);
    Migrate(db, file);
    // A file of another shape fails on its columns.
    Query(db, "SELECT id, created_ms, kept_ms, thumbnail, area_width, area_height FROM drawings LIMIT 1");
    Query(db, "SELECT drawing, seq, drawn_ms, r, g, b, a, width, points FROM strokes LIMIT 1");
}

int CountKept(DbConnection& db) {
    return static_cast<int>(Query(db, "SELECT count(*) FROM drawings WHERE kept_ms IS NOT NULL")[0][0].AsInt64());
}

std::vector<StoredDrawing> ReadKept(DbConnection& db, int offset, int limit) {
    std::vector<StoredDrawing> out;
    Skipped skipped("drawings");
    for (auto& row : Query(db,
                           "SELECT d.id, d.created_ms, d.kept_ms, count(s.seq), "
                           "coalesce(sum(length(s.points)), 0) / 8 "
                           "FROM (SELECT id, created_ms, kept_ms FROM drawings WHERE kept_ms IS NOT NULL "
                           "      ORDER BY kept_ms DESC, id DESC LIMIT ?2 OFFSET ?1) d "
                           "LEFT JOIN strokes s ON s.drawing = d.id "
                           "GROUP BY d.id ORDER BY d.kept_ms DESC, d.id DESC",
                           {DbValue(offset), DbValue(limit)})) {
        try {
            out.push_back({row[0].AsInt64(), static_cast<int>(row[3].AsInt64()), row[4].AsInt64(),
                           Integer(row[1], "created_ms", 0, kMaxTimeMs), Integer(row[2], "kept_ms", 0, kMaxTimeMs)});
        } catch (const BadValue& bad) {
            skipped.Add("drawing " + row[0].ToString(), bad);
        }
    }
    return out;
}

std::vector<uint8_t> ReadThumbnail(DbConnection& db, int64_t id) {
    auto rows = Query(db, "SELECT thumbnail FROM drawings WHERE id = ?1", {DbValue(id)});
    if (!rows.empty() && rows[0][0].GetKind() == DbValue::Kind::Blob) return rows[0][0].AsBlob();
    return {};
}

std::mutex g_sharedMutex;
std::unique_ptr<DrawingStore> g_shared;
}  // namespace

DrawingStore& DrawingStore::Shared() {
    std::lock_guard lock(g_sharedMutex);
    const fs::path folder = engine::DataFolders::Writable();
    if (!g_shared || g_shared->folder() != folder) {
        g_shared.reset();
        g_shared = std::make_unique<DrawingStore>(folder);
    }
    return *g_shared;
}

DrawingStore* DrawingStore::SharedIfOpen() {
    std::lock_guard lock(g_sharedMutex);
    return g_shared.get();
}

void DrawingStore::CloseShared() {
    std::lock_guard lock(g_sharedMutex);
    g_shared.reset();
}

DrawingStore::DrawingStore(fs::path folder) : folder_(std::move(folder)), file_(folder_ / FILE_NAME) {
    static std::once_flag retries;
    std::call_once(retries, [] { engine::Engine::AddFrameService(&DrawingStore::RetryWhenDue); });
    OpenOrRepair();
}

DrawingStore::~DrawingStore() {
    // One last try, so that a disk that has room again by now still gets what waits.
    if (available() && pending()) Flush();
    queue_.Wait();
    if (!unsaved_.empty())
        engine::PlatformLog::Warn(std::string(kLog) + std::to_string(unsaved_.size()) + " change(s) to " +
                                  file_.string() + " could not be written before closing");
}

void DrawingStore::OpenOrRepair() {
    try {
        lock_ = std::make_unique<engine::FileLock>(folder_ / "Drawings.lock");
    } catch (const engine::IOError& e) {
        // A folder that cannot be written cannot hold the lock either; nothing is written to
        // it unlocked.
        lock_.reset();
        StartInMemory(Trouble::ReadOnly, e.what());
        return;
    }
    if (!lock_->held()) {
        engine::PlatformLog::Warn(std::string(kLog) + "The slate is open in another program on " + folder_.string() +
                                  "; drawings made here are not kept.");
        lock_.reset();
        heldElsewhere_ = true;
        return;
    }
    try {
        OpenFile();
        available_ = true;
        return;
    } catch (const engine::Error& e) {
        const int code = CodeOf(e);
        disk_.reset();
        if (IsTransient(code) || dynamic_cast<const engine::IOError*>(&e)) {
            StartInMemory(TroubleOf(folder_), e.what());
            return;
        }
        try {
            if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
                DbConnection::RepairFile(file_.string(), e.what());
            else
                MoveDamagedAside(e.what());  // a database of another shape
            OpenFile();
            available_ = true;
        } catch (const engine::Error& again) {
            disk_.reset();
            StartInMemory(TroubleOf(folder_), again.what());
        }
    }
}

void DrawingStore::OpenFile() {
    disk_ = std::make_shared<DbConnection>(file_.string());
    disk_->Open();
    auto& db = *disk_;
    // The first read of a file that is not a database fails here.
    // Where the platform keeps the folder between frames, never inside a change, a journal
    // file would only be more bytes to keep.
    Query(db, engine::DataFolders::KeptBetweenFrames() ? "PRAGMA journal_mode = MEMORY" : "PRAGMA journal_mode = WAL");
    // Every commit reaches the disk before the next change: a power cut keeps what was drawn.
    Exec(db, "PRAGMA synchronous = FULL");
    Prepare(db, file_.string());
}

void DrawingStore::StartInMemory(Trouble why, const std::string& reason) {
    std::error_code ec;
    const bool empty = !fs::exists(file_, ec) || fs::file_size(file_, ec) == 0;
    try {
        if (empty) {
            memory_ = DbConnection::FreshInMemory(file_.string() + " (in memory)");
        } else {
            DbConnection file(file_.string());
            file.OpenReadOnly();
            memory_ = file.CopyInMemory(file_.string() + " (in memory)");
        }
        Prepare(*memory_, memory_->DisplayName());
    } catch (const engine::Error& e) {
        // What the file holds cannot be known: what is drawn now stays in memory alone.
        memory_ = DbConnection::FreshInMemory(file_.string() + " (in memory)");
        Prepare(*memory_, memory_->DisplayName());
        memoryOnly_ = true;
        engine::PlatformLog::Warn(std::string(kLog) + "Cannot read " + file_.string() + " (" + e.what() +
                                  "); the slate starts empty and what is drawn is kept only until the app closes.");
    }
    available_ = true;
    trouble_ = why;
    failing_ = true;
    nextTry_ = std::chrono::steady_clock::now() + RETRY;
    if (!memoryOnly_)
        engine::PlatformLog::Warn(std::string(kLog) + "Cannot save to " + file_.string() + " (" + reason +
                                  "); drawings are kept in memory and saving is retried until it lands.");
}

void DrawingStore::MoveDamagedAside(const std::string& reason) {
    try {
        const fs::path aside = engine::DamagedFile::MoveAside(file_);
        // Its journal belongs to it, never to the new file.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (fs::exists(file_.string() + suffix))
                fs::rename(file_.string() + suffix, aside.string() + suffix, ignored);
        }
        engine::PlatformLog::Warn(std::string(kLog) + "The drawings file " + file_.string() + " is damaged (" + reason +
                                  "); moved it to " + aside.string() + ". The slate starts empty with a new file.");
    } catch (const engine::IOError& e) {
        engine::PlatformLog::Warn(std::string(kLog) + "The drawings file " + file_.string() + " is damaged (" + reason +
                                  ") and " + e.what() + "; the slate starts empty.");
        throw;
    }
}

void DrawingStore::Enqueue(Job change) {
    if (!available()) return;
    {
        std::lock_guard lock(mutex_);
        ++queued_;
    }
    queue_.Post([this, change = std::move(change)] {
        Accept(change);
        Save(false);
    });
}

void DrawingStore::Read(const Job& read, Reads from) {
    // Reads come after the changes queued before them: on the disk, or in memory.
    Save(false);
    try {
        if (from == Reads::DiskOnly) {
            if (disk_) read(*disk_);
        } else if (memory_) {
            read(*memory_);
        } else if (disk_) {
            read(*disk_);
        }
    } catch (const std::exception& e) {
        // A read that fails gives what it had read so far: it never stops the slate.
        engine::PlatformLog::Warn(std::string(kLog) + "Cannot read " + file_.string() + ": " + e.what());
    }
}

void DrawingStore::Run(Job read, Reads from) {
    if (!available()) return;
    queue_.Post([this, &read, from] { Read(read, from); });
    queue_.Wait();
}

template <class T>
void DrawingStore::Ask(std::function<void(DbConnection&, T&)> read, Answer<T> answer) {
    queue_.Ask<T>(
        [this, read = std::move(read)] {
            T out{};
            if (available()) Read([&](DbConnection& db) { read(db, out); }, Reads::Current);
            return out;
        },
        std::move(answer));
}

void DrawingStore::RetryWhenDue() {
    auto* store = SharedIfOpen();
    if (!store) return;
    {
        std::lock_guard lock(store->mutex_);
        if (!store->failing_ || store->retrying_ || store->unsaved_.empty() ||
            std::chrono::steady_clock::now() < store->nextTry_)
            return;
        store->retrying_ = true;
    }
    store->queue_.Post([store] {
        {
            std::lock_guard lock(store->mutex_);
            store->retrying_ = false;
        }
        store->Save(false);
    });
}

void DrawingStore::SetTrouble(Trouble t) {
    std::lock_guard lock(mutex_);
    trouble_ = t;
}

// A change goes at once into the copy that reads see (when there is one), then waits its turn
// for the disk.
void DrawingStore::Accept(const Job& change) {
    bool refused = false;
    if (memory_) {
        try {
            DbTransaction transaction(memory_);
            change(*memory_);
            transaction.Commit();
        } catch (const engine::Error& e) {
            engine::PlatformLog::Warn(std::string(kLog) + "A change was refused and dropped: " + e.what());
            refused = true;
        }
    }
    std::lock_guard lock(mutex_);
    --queued_;
    if (!refused) unsaved_.push_back(change);
}

bool DrawingStore::Reconnect() {
    if (disk_ || memoryOnly_) return disk_ != nullptr;
    try {
        if (!lock_) {
            lock_ = std::make_unique<engine::FileLock>(folder_ / "Drawings.lock");
            if (!lock_->held()) {
                lock_.reset();
                return false;
            }
        }
        OpenFile();
        return true;
    } catch (const engine::Error&) {
        disk_.reset();
        return false;
    }
}

// Writes what waits, head first, until it is all on the disk or the disk refuses; `force`
// tries at once rather than at the next retry.
void DrawingStore::Save(bool force) {
    const auto now = std::chrono::steady_clock::now();
    bool failed = false;
    {
        std::lock_guard lock(mutex_);
        if (unsaved_.empty() || (failing_ && !force && now < nextTry_)) return;
    }
    if (!Reconnect()) {
        failed = true;
    } else {
        for (;;) {
            Job change;
            {
                std::lock_guard lock(mutex_);
                if (unsaved_.empty()) break;
                change = unsaved_.front();
            }
            const bool landed = TryWrite(change);
            std::lock_guard lock(mutex_);
            if (!landed) {
                failed = true;
                break;
            }
            unsaved_.pop_front();
            ++written_;
        }
    }
    std::unique_lock lock(mutex_);
    if (failed) {
        nextTry_ = now + RETRY;
        if (!failing_ && trouble_ == Trouble::None) trouble_ = Trouble::DiskFull;
        failing_ = true;
        if (!memory_ && disk_) {
            // From now on reads are answered from memory, with every change that waits in it.
            lock.unlock();
            try {
                memory_ = disk_->CopyInMemory(file_.string() + " (in memory)");
                for (const auto& change : std::deque<Job>(unsaved_)) {
                    DbTransaction transaction(memory_);
                    change(*memory_);
                    transaction.Commit();
                }
            } catch (const engine::Error& e) {
                memory_.reset();
                engine::PlatformLog::Warn(std::string(kLog) + "Cannot keep a copy of " + file_.string() +
                                          " in memory (" + e.what() + "); the slate shows what was saved.");
            }
        }
        return;
    }
    if (failing_ || trouble_ != Trouble::None)
        engine::PlatformLog::Write(std::string(kLog) + "Saving to " + file_.string() + " works again.");
    failing_ = false;
    trouble_ = Trouble::None;
    lock.unlock();
    memory_.reset();  // the file holds it all again
}

bool DrawingStore::TryWrite(const Job& change) {
    try {
        DbTransaction transaction(disk_);
        change(*disk_);
        transaction.Commit();
        return true;
    } catch (const engine::Error& e) {
        if (!IsTransient(CodeOf(e))) {
            engine::PlatformLog::Warn(std::string(kLog) + "A change to " + file_.string() +
                                      " was refused and dropped: " + e.what());
            return true;
        }
        bool first = false;
        {
            std::lock_guard lock(mutex_);
            first = !failing_ && trouble_ == Trouble::None;
        }
        if (first)
            engine::PlatformLog::Warn(std::string(kLog) + "Cannot save to " + file_.string() + " (" + e.what() +
                                      "); the slate keeps its strokes and saving resumes when it can.");
        return false;
    }
}

void DrawingStore::Flush() {
    if (!available()) return;
    queue_.Post([this] { Save(true); });
    queue_.Wait();
}

int64_t DrawingStore::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

size_t DrawingStore::pending() const {
    std::lock_guard lock(mutex_);
    return unsaved_.size() + queued_;
}

DrawingStore::Trouble DrawingStore::trouble() const {
    std::lock_guard lock(mutex_);
    return trouble_;
}

std::optional<DrawingStore::Trouble> DrawingStore::TakeNews() {
    std::lock_guard lock(mutex_);
    if (told_ || trouble_ == Trouble::None) return std::nullopt;
    told_ = true;
    return trouble_;
}

void DrawingStore::AddStroke(StoredStroke stroke, StoredArea area) {
    if (!available()) return;
    auto shared = std::make_shared<StoredStroke>(std::move(stroke));
    Enqueue([shared, area](DbConnection& db) {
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
        Exec(db,
             "INSERT INTO strokes(drawing, seq, drawn_ms, r, g, b, a, width, points) "
             "VALUES (?1, (SELECT coalesce(max(seq) + 1, 0) FROM strokes WHERE drawing = ?1), ?2, ?3, ?4, ?5, "
             "?6, ?7, ?8)",
             {DbValue(*slate), DbValue(s.drawnAtMs), DbValue(double{s.color.r}), DbValue(double{s.color.g}),
              DbValue(double{s.color.b}), DbValue(double{s.color.a}), DbValue(double{s.width}),
              DbValue(PackPoints(s.points.vector()))});
    });
}

void DrawingStore::Undo() {
    if (!available()) return;
    Enqueue([](DbConnection& db) {
        if (auto slate = SlateDrawing(db))
            Exec(db,
                 "DELETE FROM strokes WHERE drawing = ?1 AND seq = (SELECT max(seq) FROM strokes WHERE drawing "
                 "= ?1)",
                 {DbValue(*slate)});
    });
}

void DrawingStore::Keep(ThumbnailPainter thumbnail) {
    if (!available()) return;
    Enqueue([thumbnail = PaintedOnce(std::move(thumbnail)), keptMs = NowMs()](DbConnection& db) {
        KeepSlate(db, keptMs, thumbnail);
    });
}

void DrawingStore::CopyToSlate(int64_t id, ThumbnailPainter thumbnail) {
    if (!available()) return;
    Enqueue([id, thumbnail = PaintedOnce(std::move(thumbnail)), keptMs = NowMs()](DbConnection& db) {
        KeepSlate(db, keptMs, thumbnail);
        if (Query(db, "SELECT 1 FROM drawings WHERE id = ?1", {DbValue(id)}).empty()) return;  // gone
        Exec(db,
             "INSERT INTO drawings(created_ms, area_width, area_height) "
             "SELECT created_ms, area_width, area_height FROM drawings WHERE id = ?1",
             {DbValue(id)});
        Exec(db,
             "INSERT INTO strokes(drawing, seq, drawn_ms, r, g, b, a, width, points) "
             "SELECT ?2, seq, drawn_ms, r, g, b, a, width, points FROM strokes WHERE drawing = ?1",
             {DbValue(id), DbValue(db.LastInsertRowId())});
    });
}

void DrawingStore::Delete(int64_t id) {
    if (!available()) return;
    Enqueue([id](DbConnection& db) {
        Exec(db, "DELETE FROM strokes WHERE drawing = ?1", {DbValue(id)});
        Exec(db, "DELETE FROM drawings WHERE id = ?1", {DbValue(id)});
    });
}

std::vector<StoredStroke> DrawingStore::SlateStrokes() {
    std::vector<StoredStroke> out;
    Run([&out](DbConnection& db) {
        if (auto slate = SlateDrawing(db)) out = ReadStrokes(db, *slate);
    });
    return out;
}

StoredArea DrawingStore::SlateArea() {
    StoredArea out;
    Run([&out](DbConnection& db) {
        if (auto slate = SlateDrawing(db)) out = ReadArea(db, *slate);
    });
    return out;
}

std::string DrawingStore::SlateKey() {
    std::string out;
    Run([&out](DbConnection& db) {
        const auto rows = Query(db,
                                "SELECT d.id, d.created_ms, s.seq, s.drawn_ms FROM drawings d JOIN strokes s ON "
                                "s.drawing = d.id WHERE d.id = (SELECT max(id) FROM drawings WHERE kept_ms IS "
                                "NULL) ORDER BY s.seq DESC LIMIT 1");
        if (rows.empty()) return;
        for (size_t i = 0; i < rows[0].size(); ++i) out += (i ? "/" : "") + rows[0][i].ToString();
    });
    return out;
}

StoredArea DrawingStore::Area(int64_t id) {
    StoredArea out;
    Run([&out, id](DbConnection& db) { out = ReadArea(db, id); });
    return out;
}

int DrawingStore::Version() {
    int out = 0;
    Run([&out](DbConnection& db) { out = static_cast<int>(Query(db, "PRAGMA user_version")[0][0].AsInt64()); });
    return out;
}

std::vector<StoredStroke> DrawingStore::Strokes(int64_t id) {
    std::vector<StoredStroke> out;
    Run([&out, id](DbConnection& db) { out = ReadStrokes(db, id); });
    return out;
}

int DrawingStore::GalleryCount() {
    int out = 0;
    Run([&out](DbConnection& db) { out = CountKept(db); });
    return out;
}

std::vector<StoredDrawing> DrawingStore::Gallery(int offset, int limit) {
    std::vector<StoredDrawing> out;
    Run([&](DbConnection& db) { out = ReadKept(db, offset, limit); });
    return out;
}

std::vector<uint8_t> DrawingStore::Thumbnail(int64_t id) {
    std::vector<uint8_t> out;
    Run([&out, id](DbConnection& db) { out = ReadThumbnail(db, id); });
    return out;
}

void DrawingStore::ReadSlate(Answer<Content> answer) {
    Ask<Content>(
        [](DbConnection& db, Content& out) {
            if (auto slate = SlateDrawing(db)) {
                out.strokes = ReadStrokes(db, *slate);
                out.area = ReadArea(db, *slate);
            }
        },
        std::move(answer));
}

void DrawingStore::ReadDrawing(int64_t id, Answer<Content> answer) {
    Ask<Content>(
        [id](DbConnection& db, Content& out) {
            out.strokes = ReadStrokes(db, id);
            out.area = ReadArea(db, id);
        },
        std::move(answer));
}

void DrawingStore::ReadGallery(int offset, int limit, Answer<GalleryPage> answer) {
    Ask<GalleryPage>(
        [offset, limit](DbConnection& db, GalleryPage& out) {
            out.count = CountKept(db);
            out.drawings = ReadKept(db, offset, limit);
            for (const auto& d : out.drawings) out.thumbnails.push_back(ReadThumbnail(db, d.id));
        },
        std::move(answer));
}

void DrawingStore::LimitGrowthForTesting(bool limited) {
    Run(
        [limited](DbConnection& db) {
            if (limited) {
                // Checkpoint first so the limit counts the whole file, then forbid any new page.
                Query(db, "PRAGMA wal_checkpoint(TRUNCATE)");
                const auto pages = Query(db, "PRAGMA page_count")[0][0].AsInt64();
                Query(db, "PRAGMA max_page_count = " + std::to_string(pages));
            } else {
                Query(db, "PRAGMA max_page_count = 4294967294");
            }
        },
        Reads::DiskOnly);
}
