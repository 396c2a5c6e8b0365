/*
 * Runs one SQL text through SQLite's prepared statements and copies each row into values the
 * command owns. Step does the work: it prepares and binds when there is no statement yet, and the
 * reader, scalar and non-query calls are loops or single steps over it. ExecuteScript goes round
 * it and hands the whole text to sqlite3_exec. A change of text or parameters drops the statement,
 * so the next Step prepares and binds afresh.
 */
#include "db/DbCommand.h"

#include <sqlite3.h>

#include "platform/engine/Errors.h"

namespace {
// Extended codes carry the primary code in their low 8 bits: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xFF is 11, SQLITE_CORRUPT. Without the mask such a code would not match.
bool FileIsBad(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}
}  // namespace

// A null connection is refused here because the other methods use connection_ without checking it.
// The SQL is not looked at until the first Step.
DbCommand::DbCommand(std::shared_ptr<DbConnection> connection, std::string sql)
    : connection_(std::move(connection)), sql_(std::move(sql)) {
    if (!connection_) throw engine::ArgumentNullError("connection");
}

// The body runs before the members are destroyed, so the statement is finalized while the command
// still holds its share of the connection.
DbCommand::~DbCommand() { Finalize(); }

DbCommand::DbCommand(DbCommand&& other) noexcept
    : connection_(std::move(other.connection_)),
      sql_(std::move(other.sql_)),
      params_(std::move(other.params_)),
      stmt_(other.stmt_),
      columnNames_(std::move(other.columnNames_)),
      rowValues_(std::move(other.rowValues_)),
      scriptError_(std::move(other.scriptError_)),
      scriptCode_(other.scriptCode_) {
    // Both commands would finalize the same statement if the source kept the pointer.
    other.stmt_ = nullptr;
}

DbCommand& DbCommand::operator=(DbCommand&& other) noexcept {
    if (this != &other) {
        // The old statement has to go before its pointer is overwritten, or nothing could finalize
        // it any more.
        Finalize();
        connection_ = std::move(other.connection_);
        sql_ = std::move(other.sql_);
        params_ = std::move(other.params_);
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
        columnNames_ = std::move(other.columnNames_);
        rowValues_ = std::move(other.rowValues_);
        scriptError_ = std::move(other.scriptError_);
        scriptCode_ = other.scriptCode_;
    }
    return *this;
}

// The parameters stay, and are bound to the new text at the next Step.
void DbCommand::Sql(std::string sql) {
    Finalize();
    sql_ = std::move(sql);
}

// Binding happens only in Prepare, so a statement already prepared would miss the new value.
// Dropping it also ends a half-read result: the next Step starts again at the first row.
DbCommand& DbCommand::AddParameter(DbValue value) {
    Finalize();
    params_.push_back(std::move(value));
    return *this;
}

void DbCommand::ClearParameters() {
    Finalize();
    params_.clear();
}

// A null stmt_ is what tells Step to prepare, so the pointer is cleared each time; calling this
// twice does nothing more.
void DbCommand::Finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

// Takes the connection's own message when it is open, else the general text for the code. The SQL
// is added except when the file itself is bad, where the statement is not the cause.
void DbCommand::Fail(const char* what, int rc) const {
    sqlite3* db = connection_->Handle();
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (FileIsBad(rc))
        throw engine::DatabaseError(
            msg + ": the database file '" + connection_->DisplayName() + "' is not a usable SQLite database", rc);
    throw engine::DatabaseError(msg + " (" + what + " on '" + connection_->DisplayName() + "': " + sql_ + ")", rc);
}

void DbCommand::Prepare() {
    sqlite3* db = connection_->Handle();
    if (!db) throw engine::InvalidOperationError("The connection to '" + connection_->DisplayName() + "' is not open");
    // Only the first statement of the text is compiled, as no tail pointer is passed; a text with
    // several belongs in ExecuteScript.
    int rc = sqlite3_prepare_v2(db, sql_.c_str(), static_cast<int>(sql_.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        Finalize();
        Fail("prepare", rc);
    }
    if (!stmt_) return;  // the text holds no statement
    for (std::size_t i = 0; i < params_.size(); ++i) {
        // SQLite counts parameters from 1, so params_[0] goes to ?1. One value more than the text
        // has places for makes the bind fail; a place without a value reads as NULL.
        const int at = static_cast<int>(i) + 1;
        const DbValue& p = params_[i];
        switch (p.GetKind()) {
            case DbValue::Kind::Null: rc = sqlite3_bind_null(stmt_, at); break;
            case DbValue::Kind::Integer: rc = sqlite3_bind_int64(stmt_, at, p.AsInt64()); break;
            case DbValue::Kind::Real: rc = sqlite3_bind_double(stmt_, at, p.AsDouble()); break;
            case DbValue::Kind::Text:
                // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement does not
                // depend on params_ staying put. The explicit length keeps text with a zero byte
                // in it whole.
                rc = sqlite3_bind_text64(stmt_, at, p.AsText().data(), p.AsText().size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
                break;
            case DbValue::Kind::Blob:
                // An empty vector's data may be null, which SQLite would bind as NULL.
                rc = p.AsBlob().empty()
                         ? sqlite3_bind_zeroblob(stmt_, at, 0)
                         : sqlite3_bind_blob64(stmt_, at, p.AsBlob().data(), p.AsBlob().size(), SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK) {
            Finalize();
            Fail("bind", rc);
        }
    }
}

bool DbCommand::Step() {
    if (!stmt_) {
        Prepare();
        if (!stmt_) return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) {
        // A reset keeps the bindings, so a further Step runs the statement again from the start
        // with the same values.
        sqlite3_reset(stmt_);
        return false;
    }
    if (rc != SQLITE_ROW) {
        sqlite3_reset(stmt_);
        Fail("step", rc);
    }
    const int n = sqlite3_column_count(stmt_);
    columnNames_.resize(static_cast<std::size_t>(n));
    // Every value starts as none, which is why a NULL column needs no case below. The values are
    // copied because SQLite's column pointers end with the next step or reset.
    rowValues_.assign(static_cast<std::size_t>(n), DbValue());
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const char* name = sqlite3_column_name(stmt_, i);
        columnNames_[at] = name ? name : "";
        switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_INTEGER: rowValues_[at] = DbValue(static_cast<int64_t>(sqlite3_column_int64(stmt_, i))); break;
            case SQLITE_FLOAT: rowValues_[at] = DbValue(sqlite3_column_double(stmt_, i)); break;
            case SQLITE_TEXT: {
                // The text is fetched before its length: the fetch may convert it to UTF-8, and
                // the byte count must be that of the converted form.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
                rowValues_[at] = DbValue(std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))));
                break;
            }
            case SQLITE_BLOB: {
                // SQLite returns a null pointer for a blob of length zero; it becomes an empty
                // vector.
                const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, i));
                const auto len = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i));
                rowValues_[at] = DbValue(b ? std::vector<uint8_t>(b, b + len) : std::vector<uint8_t>());
                break;
            }
            default: break;  // NULL stays none
        }
    }
    return true;
}

// A statement that yields a row is stopped at that row and gives 0. Otherwise the count is that of
// the connection's latest INSERT, UPDATE or DELETE, so it says nothing about a statement such as
// BEGIN.
int DbCommand::ExecuteNonQuery() {
    if (Step()) {
        sqlite3_reset(stmt_);
        return 0;
    }
    return sqlite3_changes(connection_->Handle());
}

DbValue DbCommand::ExecuteScalar() {
    DbValue out;
    if (Step() && !rowValues_.empty()) out = rowValues_[0];
    // Ends the read after the first row, so the statement does not hold its read lock. stmt_ is
    // null when the text held no statement.
    if (stmt_) sqlite3_reset(stmt_);
    return out;
}

// Integers are narrowed here only: a stored 4294967301 (2^32 + 5) reads as 5 and 4294967295 as -1,
// while ExecuteScalar and RowValues give all 64 bits.
ResultTable DbCommand::ExecuteReader() {
    ResultTable table;
    while (Step()) {
        std::vector<DbValue> values = rowValues_;
        // A row reads integers as 32-bit ints: the low 32 bits of the stored value.
        for (auto& v : values)
            if (v.GetKind() == DbValue::Kind::Integer)
                v = DbValue(int64_t{static_cast<int32_t>(static_cast<uint32_t>(v.AsInt64()))});
        table.AddRow(columnNames_, std::move(values));
    }
    return table;
}

// Parameters are not bound here, and statements that ran before a failing one keep their effect
// unless the script's own transaction undoes it.
int DbCommand::ExecuteScript() {
    Finalize();
    sqlite3* db = connection_->Handle();
    if (!db) throw engine::InvalidOperationError("The connection to '" + connection_->DisplayName() + "' is not open");
    const int rc = sqlite3_exec(db, sql_.c_str(), nullptr, nullptr, nullptr);
    // A failing statement only ends the script; a file that is not a database must not pass
    // for a script that ran.
    if (FileIsBad(rc)) Fail("script", rc);
    // Cleared first, so that a failure of an earlier script does not show after one that succeeds.
    scriptError_.reset();
    scriptCode_ = rc;
    if (rc != SQLITE_OK) scriptError_ = sqlite3_errmsg(db);
    // The text is used up: running the command again does nothing until Sql sets a new one.
    sql_.clear();
    return sqlite3_changes(db);
}
