#include "db/DbConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/engine/DamagedFile.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};

using Row = std::vector<std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>>;

// The rows of one table of the damaged file that can be read: from the front up to the first
// unreadable one, then from the back down to those already read.
std::vector<Row> ReadableRows(sqlite3* damaged, const std::string& table) {
    std::vector<Row> rows;
    std::optional<sqlite3_int64> last;
    for (const bool ascending : {true, false}) {
        Statement scan(damaged, "SELECT rowid, * FROM " + Quoted(table) + " ORDER BY rowid " + (ascending ? "ASC" : "DESC"));
        if (!scan) {  // a table without rowids: all or nothing
            if (!ascending) break;
            Statement all(damaged, "SELECT NULL, * FROM " + Quoted(table));
            std::vector<Row> every;
            int rc = SQLITE_ROW;
            while (all && (rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
                Row row;
                for (int c = 1; c < sqlite3_column_count(all.stmt); ++c)
                    row.emplace_back(sqlite3_value_dup(sqlite3_column_value(all.stmt, c)), &sqlite3_value_free);
                every.push_back(std::move(row));
            }
            return all && rc == SQLITE_DONE ? std::move(every) : std::vector<Row>{};
        }
        while (sqlite3_step(scan.stmt) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(scan.stmt, 0);
            if (ascending) {
                last = rowid;
            } else if (last && rowid <= *last) {
                break;
            }
            Row row;
            for (int c = 1; c < sqlite3_column_count(scan.stmt); ++c)
                row.emplace_back(sqlite3_value_dup(sqlite3_column_value(scan.stmt, c)), &sqlite3_value_free);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Every table, index and row of the damaged file that can still be read goes into the fresh
// database. It is read whole first: an error reading a damaged file inside the fresh file's
// transaction would roll that transaction back.
std::string Salvage(sqlite3* db, const std::string& damagedPath) {
    sqlite3* damaged = nullptr;
    if (sqlite3_open_v2(damagedPath.c_str(), &damaged, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(damaged);
        return "nothing could be read back";
    }
    struct Item {
        std::string table;  // empty for an index
        std::string sql;
        std::vector<Row> rows;
    };
    std::vector<Item> items;
    {
        Statement list(damaged, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
                                "'sqlite_%' AND type IN ('table', 'index') ORDER BY type = 'index'");
        while (list && sqlite3_step(list.stmt) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 0));
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 1));
            const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 2));
            if (type && name && sql) items.push_back({std::strcmp(type, "table") == 0 ? name : "", sql, {}});
        }
    }
    for (auto& item : items)
        if (!item.table.empty()) item.rows = ReadableRows(damaged, item.table);
    sqlite3_close(damaged);

    int tables = 0, rows = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& item : items) {
        if (sqlite3_exec(db, item.sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK || item.table.empty()) continue;
        ++tables;
        if (item.rows.empty()) continue;
        std::string sql = "INSERT OR IGNORE INTO " + Quoted(item.table) + " VALUES (?";
        for (std::size_t c = 1; c < item.rows.front().size(); ++c) sql += ", ?";
        Statement insert(db, sql + ")");
        for (const auto& row : item.rows) {
            if (!insert) break;
            for (std::size_t c = 0; c < row.size(); ++c) sqlite3_bind_value(insert.stmt, static_cast<int>(c) + 1, row[c].get());
            if (sqlite3_step(insert.stmt) == SQLITE_DONE) rows += sqlite3_changes(db);
            sqlite3_reset(insert.stmt);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return std::to_string(rows) + " rows of " + std::to_string(tables) + " tables read back from it";
}

void MoveSidecars(const std::string& path, const std::string& aside) {
    std::error_code ec;
    for (const char* suffix : {"-journal", "-wal"})
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    fs::remove(path + "-shm", ec);
}

}  // namespace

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
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw engine::DatabaseError("cannot open the in-memory database '" + name + "': " + msg);
    }
    // SQLite takes ownership of the copy and may grow it; the image itself is untouched.
    const auto size = static_cast<sqlite3_int64>(image.size());
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(image.empty() ? 1 : image.size())));
    if (!copy) {
        sqlite3_close(db);
        throw engine::DatabaseError("out of memory for the in-memory database '" + name + "'");
    }
    if (!image.empty()) std::memcpy(copy, image.data(), image.size());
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
    c->db_ = db;
    return c;
}

void DbConnection::Open() {
    if (db_) throw engine::InvalidOperationError("The connection to '" + display_ + "' is already open");
    if (!path_) throw engine::InvalidOperationError("The in-memory database '" + display_ + "' cannot be reopened");
    recovered_ = false;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_->c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        // A file that is there but cannot be opened (no permission, not a file) is set aside;
        // a folder that cannot be written stays an error.
        std::error_code ec;
        if (fs::symlink_status(*path_, ec).type() == fs::file_type::not_found)
            throw engine::IOError("cannot open the database file '" + *path_ + "': " + msg);
        SetAsideAndReopen("cannot be opened: " + msg);
        return;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    db_ = db;
    std::optional<std::string> damage;
    try {
        damage = Damage(false);
    } catch (const engine::IOError&) {
        Close();
        throw;
    }
    if (damage) SetAsideAndReopen(*damage);
}

bool DbConnection::OpenIfClosed(const std::function<void()>& beforeOpen) {
    if (IsOpen()) return false;
    std::lock_guard lock(openLock_);
    if (IsOpen()) return false;
    beforeOpen();
    Open();
    return true;
}

std::optional<std::string> DbConnection::Damage(bool thorough) const {
    sqlite3* db = db_.load();
    if (!db) throw engine::InvalidOperationError("The connection to '" + display_ + "' is not open");
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, thorough ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)", -1, &stmt, nullptr);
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
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        throw engine::IOError("cannot check the database '" + display_ + "': " + msg);
    }
    sqlite3_finalize(stmt);
    return damage;
}

void DbConnection::SetAsideAndReopen(const std::string& reason) {
    Close();
    const auto aside = engine::DamagedFile::MoveAside(*path_).string();
    MoveSidecars(*path_, aside);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_->c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw engine::IOError("cannot open a fresh database file '" + *path_ + "' after moving the damaged one to '" +
                              aside + "': " + msg);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    const std::string salvaged = Salvage(db, aside);
    db_ = db;
    recovered_ = true;
    engine::PlatformLog::Warn("[Database] The database file '" + *path_ + "' is damaged (" + reason +
                              "); moved it to '" + aside + "' and started a fresh one, " + salvaged + ".");
}

void DbConnection::Close() {
    sqlite3* db = db_.exchange(nullptr);
    if (db) sqlite3_close_v2(db);
}

int64_t DbConnection::LastInsertRowId() const {
    sqlite3* db = db_.load();
    return db ? sqlite3_last_insert_rowid(db) : 0;
}
