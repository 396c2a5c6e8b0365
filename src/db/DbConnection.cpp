#include "db/DbConnection.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

#include "platform/engine/Errors.h"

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
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path_->c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw engine::IOError("cannot open the database file '" + *path_ + "': " + msg);
    }
    sqlite3_extended_result_codes(db, 1);
    db_ = db;
}

void DbConnection::Close() {
    if (!db_) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int64_t DbConnection::LastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
