#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// One SQLite connection: a file database opened on demand, or an in-memory image.
class DbConnection {
public:
    explicit DbConnection(std::string path);
    // An open in-memory database whose content starts as a copy of the image; nothing is
    // ever written back to a file. Fails with engine::DatabaseError on an unusable image.
    static std::unique_ptr<DbConnection> OpenInMemory(const std::string& name, const std::vector<uint8_t>& image);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Opens the file for reading and writing, created when missing. Opening an open connection
    // is an engine::InvalidOperationError; a failed open an engine::IOError naming the path.
    void Open();
    void Close();
    bool IsOpen() const { return db_ != nullptr; }

    const std::optional<std::string>& Path() const { return path_; }
    // The path, or the in-memory name: what error messages call this database.
    const std::string& DisplayName() const { return display_; }
    int64_t LastInsertRowId() const;
    sqlite3* Handle() const { return db_; }
    // The connection's monitor: commands run one at a time on it.
    std::recursive_mutex& Lock() { return lock_; }

private:
    DbConnection() = default;

    std::optional<std::string> path_;
    std::string display_;
    sqlite3* db_ = nullptr;
    std::recursive_mutex lock_;
};
