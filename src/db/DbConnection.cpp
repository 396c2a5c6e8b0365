/*
 * Opens, checks, copies and closes SQLite databases behind one atomic handle, db_, which is null
 * while the connection is closed. Open first lets DatabaseRepair settle an interrupted repair,
 * then opens the file and runs a quick check; a damaged file is closed, rebuilt and opened again,
 * and one that cannot be opened is replaced by an empty database in memory. The in-memory
 * factories set no path_, which is how Open and OpenReadOnly know that such a connection cannot be
 * reopened.
 */
#include "db/DbConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "db/DatabaseRepair.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"

namespace fs = std::filesystem;

namespace {

bool IsDamage(int rc) { return DatabaseRepair::IsDamage(rc); }

}  // namespace

// path_ is declared before display_ and so is copied before the argument is moved from; the other
// order would leave path_ without its text.
DbConnection::DbConnection(std::string path) : path_(path), display_(std::move(path)) {}

DbConnection::~DbConnection() { Close(); }

std::unique_ptr<DbConnection> DbConnection::OpenInMemory(const std::string& name,
                                                         const std::vector<uint8_t>& image) {
    std::unique_ptr<DbConnection> c(new DbConnection());
    c->display_ = name;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails. The message belongs to that
        // handle, so it is copied before the close; closing a null handle does nothing.
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw engine::DatabaseError("cannot open the in-memory database '" + name + "': " + msg);
    }
    // SQLite takes ownership of the copy and may grow it; the image itself is untouched.
    const auto size = static_cast<sqlite3_int64>(image.size());
    // The buffer must come from SQLite's allocator, since SQLite frees it. An empty image still
    // asks for one byte, because a request for 0 returns null and would pass for running out of
    // memory.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(image.empty() ? 1 : image.size())));
    if (!copy) {
        sqlite3_close(db);
        throw engine::DatabaseError("out of memory for the in-memory database '" + name + "'");
    }
    if (!image.empty()) std::memcpy(copy, image.data(), image.size());
    // With SQLITE_DESERIALIZE_FREEONCLOSE SQLite frees the buffer even when this call fails, so
    // the error path below must not free it again.
    rc = sqlite3_deserialize(db, "main", copy, size, size,
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc == SQLITE_OK) {
        // An image that is not a database only shows when it is first read.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        std::string msg = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw engine::DatabaseError("the image for the in-memory database '" + name + "' is not usable: " + msg);
    }
    // Only from here does the connection own the handle; that is why each failure above closes it
    // by hand.
    c->db_ = db;
    return c;
}

// Returns normally in three cases: the file is sound, it was rebuilt (Recovered), or a database in
// memory stands in (StandIn). Callers who care where their writes go have to ask.
void DbConnection::Open() {
    if (db_) throw engine::InvalidOperationError("The connection to '" + display_ + "' is already open");
    if (!path_) throw engine::InvalidOperationError("The in-memory database '" + display_ + "' cannot be reopened");
    standIn_ = false;
    // A repair finished now is one the last start made: the file is as good as repaired now.
    recovered_ = DatabaseRepair::FinishInterrupted(*path_);
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE makes an empty file when the path is vacant, as it can be between the two
    // moves of a repair, so FinishInterrupted has to run before this.
    const int rc = sqlite3_open_v2(path_->c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        // A folder that cannot be written stays an error.
        std::error_code ec;
        // symlink_status does not follow links, so a link whose target is gone counts as a file
        // that is there.
        if (fs::symlink_status(*path_, ec).type() == fs::file_type::not_found)
            throw engine::IOError("cannot open the database file '" + *path_ + "': " + msg);
        // A file that is there but cannot be opened (no permission, a folder in its place) is
        // not damaged: it stays as it is, to be read at the next start once it can be.
        OpenStandIn(msg);
        return;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Damage works on db_, so the handle is stored before the check.
    db_ = db;
    std::optional<std::string> damage;
    try {
        damage = Damage(false);
    } catch (const engine::IOError&) {
        // The check could not be made, which says nothing about the content: the file is not
        // repaired, and the connection is closed so that Open can be called again.
        Close();
        throw;
    }
    if (damage) {
        // A repair moves the file and needs it not to be open for writing, so this connection lets
        // go of it first.
        Close();
        RepairAndReopen(*damage);
    }
}

void DbConnection::OpenReadOnly() {
    if (db_) throw engine::InvalidOperationError("The connection to '" + display_ + "' is already open");
    if (!path_) throw engine::InvalidOperationError("The in-memory database '" + display_ + "' cannot be reopened");
    recovered_ = false;
    // Returns an empty string on success and the message otherwise. An empty message is replaced
    // by a fixed text, or the failure would read as success.
    const auto attempt = [this](const std::string& name, int flags) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        // Opening is lazy: the first read shows whether the file can be read at all.
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            db_ = db;
            return std::string();
        }
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return msg.empty() ? std::string("unknown error") : msg;
    };
    const std::string first = attempt(*path_, SQLITE_OPEN_READONLY);
    if (first.empty()) return;
    // Without a -wal file the database file alone holds every commit, so reading it as
    // immutable (no locks, no shared memory) sees all of it.
    std::error_code ec;
    // file_size sets ec when there is no -wal file. One with content may hold commits the database
    // file lacks, and an immutable read would miss them, so the second attempt is then not made.
    const auto walSize = fs::file_size(*path_ + "-wal", ec);
    if (ec || walSize == 0) {
        std::string uri = "file:";
        // The path becomes part of a URI, where '?' would begin the options and '%' an escape: "my
        // db?.sqlite" turns into "my%20db%3F.sqlite". The unsigned char keeps bytes above 127 from
        // reaching isalnum as negative numbers.
        for (const unsigned char c : *path_) {
            if (std::isalnum(c) || std::strchr("/-._~", c)) {
                uri += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                uri += hex;
            }
        }
        if (attempt(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI).empty()) return;
    }
    // Reports the plain attempt's message, even when the immutable one failed too.
    throw engine::IOError("cannot read the database file '" + *path_ + "': " + first);
}

std::unique_ptr<DbConnection> DbConnection::CopyInMemory(const std::string& name) const {
    sqlite3* db = db_.load();
    if (!db) throw engine::InvalidOperationError("The connection to '" + display_ + "' is not open");
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    // Null with a size above 0 is a failed copy; null with size 0 is a database with no pages yet,
    // for which the fresh one below is already the right copy.
    if (!bytes && size > 0) throw engine::DatabaseError("cannot copy the database '" + display_ + "' into memory");
    auto copy = FreshInMemory(name);
    if (!bytes) return copy;  // a file with nothing in it yet
    // A copy in memory has no write-ahead log: its header says it uses a rollback journal.
    if (size > 19) bytes[18] = bytes[19] = 1;
    // SQLite owns the bytes from here, freed with the copy.
    const int rc = sqlite3_deserialize(copy->Handle(), "main", bytes, size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK) throw engine::DatabaseError("cannot copy the database '" + display_ + "' into memory", rc);
    return copy;
}

// Each ":memory:" open is a database of its own, so two with the same name share nothing; the name
// serves for messages only.
std::unique_ptr<DbConnection> DbConnection::FreshInMemory(const std::string& name) {
    std::unique_ptr<DbConnection> c(new DbConnection());
    c->display_ = name;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        throw engine::DatabaseError("cannot open the in-memory database '" + name + "'", rc);
    }
    sqlite3_extended_result_codes(db, 1);
    c->db_ = db;
    return c;
}

// The first test spares the lock when the connection is open already; the second, under the lock,
// catches a thread that opened it while this one waited. If beforeOpen or Open throws, the lock is
// released and a later call can try again.
bool DbConnection::OpenIfClosed(const std::function<void()>& beforeOpen) {
    if (IsOpen()) return false;
    std::lock_guard lock(openLock_);
    if (IsOpen()) return false;
    // Runs with openLock_ held, which is not recursive: the callback must not call OpenIfClosed on
    // this connection, nor open it, since Open refuses an open one.
    beforeOpen();
    Open();
    return true;
}

std::optional<std::string> DbConnection::Damage(bool thorough) const {
    sqlite3* db = db_.load();
    if (!db) throw engine::InvalidOperationError("The connection to '" + display_ + "' is not open");
    sqlite3_stmt* stmt = nullptr;
    // The argument 1 stops the check at the first problem, which is enough to decide on a repair.
    int rc = sqlite3_prepare_v2(db, thorough ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    // A failed prepare skips the step, and its code goes through the same branches. A row other
    // than "ok" or a damage code gives a reason; other failures, such as a lock held too long,
    // throw, so that they never lead to a repair.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::optional<std::string> damage;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!text || std::strcmp(text, "ok") != 0) {
            damage = text ? text : "an empty check result";
            std::replace(damage->begin(), damage->end(), '\n', ' ');  // one log line
        }
    } else if (IsDamage(rc)) {
        damage = sqlite3_errmsg(db);
    } else if (rc != SQLITE_DONE) {
        // Copied before the finalize, which may change the connection's current error.
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        throw engine::IOError("cannot check the database '" + display_ + "': " + msg);
    }
    sqlite3_finalize(stmt);
    return damage;
}

// SQLITE_OPEN_MEMORY turns the path into a mere name, so nothing on disk is touched. What is
// written to this database is gone once it is closed.
void DbConnection::OpenStandIn(const std::string& why) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path_->c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw engine::IOError("cannot open the database file '" + *path_ + "' (" + why +
                              ") nor an empty one in memory in its place: " + msg);
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
    standIn_ = true;
    engine::PlatformLog::Warn("[Database] The database file '" + *path_ + "' cannot be opened (" + why +
                              "); left it as it is and started with an empty database in memory for this run.");
}

// If Repair throws, nothing is logged and the caller gets the error. The text returned reads like
// "120 rows of 4 tables read back from it".
std::string DbConnection::RepairFile(const std::string& path, const std::string& reason) {
    const auto outcome = DatabaseRepair::Repair(path);
    std::string salvaged =
        std::to_string(outcome.rows) + " rows of " + std::to_string(outcome.tables) + " tables read back from it";
    engine::PlatformLog::Warn("[Database] The database file '" + path + "' is damaged (" + reason + "); moved it to '" +
                              outcome.aside + "' and rebuilt the file from it, " + salvaged + ".");
    return salvaged;
}

// The rebuilt file is opened without another check, so one Open repairs at most once and cannot
// loop.
void DbConnection::RepairAndReopen(const std::string& reason) {
    RepairFile(*path_, reason);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_->c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw engine::IOError("cannot open the repaired database file '" + *path_ + "': " + msg);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    db_ = db;
    // Set last, so that it is not reported for a rebuilt file that could not be opened.
    recovered_ = true;
}

void DbConnection::Close() {
    // Taking the handle and clearing it is one atomic step, so two threads closing at once cannot
    // close it twice. sqlite3_close_v2 accepts statements not yet finalized and frees the
    // connection when the last of them is.
    sqlite3* db = db_.exchange(nullptr);
    if (db) sqlite3_close_v2(db);
}

// 0 stands for a closed connection as well as for one that has inserted nothing yet.
int64_t DbConnection::LastInsertRowId() const {
    sqlite3* db = db_.load();
    return db ? sqlite3_last_insert_rowid(db) : 0;
}
