#pragma once
#include <memory>

#include "db/DbConnection.h"

// One write transaction on a connection: begun when made, rolled back when it goes out of
// scope uncommitted, so a change that returns early or throws never leaves the database
// half-changed.
class DbTransaction {
public:
    // BEGIN IMMEDIATE: takes the write lock at once, so a busy database fails here and not
    // halfway through the change.
    explicit DbTransaction(std::shared_ptr<DbConnection> connection);
    // Never throws: a rollback that fails leaves SQLite to roll back when the connection closes.
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // Committing twice is an engine::InvalidOperationError; a failed commit leaves the
    // transaction to be rolled back.
    void Commit();

private:
    std::shared_ptr<DbConnection> connection_;
    bool committed_ = false;
};
