#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/DbConnection.h"
#include "db/DbValue.h"
#include "db/ResultTable.h"

struct sqlite3_stmt;

// One SQL text on a connection. The statement is prepared on the first step against the
// connection as it is then, and finalized when the command is released.
class DbCommand {
public:
    DbCommand(std::shared_ptr<DbConnection> connection, std::string sql = {});
    ~DbCommand();
    DbCommand(DbCommand&& other) noexcept;
    DbCommand& operator=(DbCommand&& other) noexcept;
    DbCommand(const DbCommand&) = delete;
    DbCommand& operator=(const DbCommand&) = delete;

    DbConnection& Connection() const { return *connection_; }
    const std::string& Sql() const { return sql_; }
    void Sql(std::string sql);  // a new text drops the prepared statement

    // Parameters bind to ?1, ?2, ... in the order added.
    DbCommand& AddParameter(DbValue value);
    void ClearParameters();

    // True at a row, false when done; engine::DatabaseError with SQLite's message otherwise.
    bool Step();
    int ColumnCount() const { return static_cast<int>(columnNames_.size()); }
    const std::vector<std::string>& ColumnNames() const { return columnNames_; }
    const std::vector<DbValue>& RowValues() const { return rowValues_; }

    int ExecuteNonQuery();
    DbValue ExecuteScalar();  // none when no row or no column
    ResultTable ExecuteReader();
    // Runs every statement of the text; a failing statement ends the script there with no
    // error, except a file that is not a usable database, which is always an error.
    int ExecuteScript();
    // SQLite's message when the last script run stopped on a failing statement.
    const std::optional<std::string>& ScriptError() const { return scriptError_; }
    int ScriptErrorCode() const { return scriptCode_; }  // SQLite's result code for it

private:
    void Prepare();
    void Finalize();
    [[noreturn]] void Fail(const char* what, int rc) const;

    std::shared_ptr<DbConnection> connection_;
    std::string sql_;
    std::vector<DbValue> params_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<std::string> columnNames_;
    std::vector<DbValue> rowValues_;
    std::optional<std::string> scriptError_;
    int scriptCode_ = 0;
};
