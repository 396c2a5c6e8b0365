#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// One SQLite connection: a file database opened on demand, or an in-memory image.
//
// A file that is not a sound database is never fatal and never lost: at open it is checked,
// and a damaged one is rebuilt from every row that can still be read (DatabaseRepair), the
// damaged file kept aside as "<file>.damaged.N". A file that cannot be opened at all (no
// permission, a folder in its place) is left alone and an empty database in memory stands in.
class DbConnection {
public:
    // How long a command waits for another connection's lock before it fails.
    static constexpr int kBusyTimeoutMs = 5000;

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
    // Opens the file for reading only, never changing it or anything beside it: for a folder
    // that cannot be written. A WAL file whose shared-memory file cannot be made is read as it
    // stands on disk when no write-ahead log is waiting beside it. An engine::IOError names
    // the path when the file cannot be read.
    void OpenReadOnly();
    // An in-memory copy of the open database (its committed content), to change freely.
    std::unique_ptr<DbConnection> CopyInMemory(const std::string& name) const;
    // An empty in-memory database.
    static std::unique_ptr<DbConnection> FreshInMemory(const std::string& name);
    // Opens the connection unless it is open, safe against other threads doing the same:
    // exactly one of them runs `beforeOpen` and opens. True for that one.
    bool OpenIfClosed(const std::function<void()>& beforeOpen);
    void Close();
    bool IsOpen() const { return db_.load() != nullptr; }

    // What is wrong with the open database, or none when it is sound: SQLite's quick check,
    // or with `thorough` its full integrity check (which also compares indexes with tables).
    std::optional<std::string> Damage(bool thorough) const;
    // Whether the last Open found the file damaged and started a fresh database in its place.
    bool Recovered() const { return recovered_; }
    // Whether the last Open could not open the file and an empty in-memory database stands in.
    bool StandIn() const { return standIn_; }
    // Rebuilds the damaged, closed file at `path` and logs it; what was read back.
    static std::string RepairFile(const std::string& path, const std::string& reason);
    void ClearRecovered() { recovered_ = false; }

    const std::optional<std::string>& Path() const { return path_; }
    // The path, or the in-memory name: what error messages call this database.
    const std::string& DisplayName() const { return display_; }
    int64_t LastInsertRowId() const;
    sqlite3* Handle() const { return db_.load(); }
    // The connection's monitor: commands run one at a time on it.
    std::recursive_mutex& Lock() { return lock_; }

private:
    DbConnection() = default;
    void RepairAndReopen(const std::string& reason);
    void OpenStandIn(const std::string& why);

    std::optional<std::string> path_;
    std::string display_;
    std::atomic<sqlite3*> db_ = nullptr;
    std::atomic<bool> recovered_ = false;
    std::atomic<bool> standIn_ = false;
    std::recursive_mutex lock_;
    std::mutex openLock_;
};
