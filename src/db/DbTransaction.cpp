/*
 * Runs BEGIN IMMEDIATE and COMMIT as ordinary commands and keeps one flag, which tells the
 * destructor whether a rollback is due.
 */
#include "db/DbTransaction.h"

#include <sqlite3.h>

#include "db/DbCommand.h"
#include "platform/engine/Errors.h"

DbTransaction::DbTransaction(std::shared_ptr<DbConnection> connection) : connection_(std::move(connection)) {
    DbCommand(connection_, "BEGIN IMMEDIATE").ExecuteNonQuery();
}

DbTransaction::~DbTransaction() {
    if (committed_) return;
    // The rollback uses sqlite3_exec, which returns a code where DbCommand would throw.
    sqlite3* db = connection_->Handle();
    // A failed statement may already have ended the transaction.
    if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void DbTransaction::Commit() {
    if (committed_)
        throw engine::InvalidOperationError("The transaction on '" + connection_->DisplayName() +
                                            "' is already committed");
    DbCommand(connection_, "COMMIT").ExecuteNonQuery();
    // Reached only when COMMIT did not throw.
    committed_ = true;
}
