/*
 * One shared connection to the SQLite file in the writable folder serves all commands here; it is
 * opened on demand and replaced when that folder changes. On top of it sit record helpers, a
 * settings table and a migration that reads the stored schema version and runs the scripts of the
 * later versions in turn. A shipped database is checked in memory before it replaces the writable
 * file. The shared pointer is touched only under g_slot, and a caller works on its own copy of it,
 * so the lock is not held while SQL runs.
 */
#include "db/Database.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/engine/DataFolders.h"
#include "platform/engine/DurableFile.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "util/FloatText.h"

namespace fs = std::filesystem;

namespace {
// A local static is built on first use, so setting the callback works even during the start-up of
// other static objects.
std::function<void()>& ProgressHider() {
    static std::function<void()> hide;
    return hide;
}
// Calling an empty std::function throws, so nothing happens until a callback has been set.
void HideProgress() {
    if (ProgressHider()) ProgressHider()();
}

// Set on first use, not at load time: the writable folder may not be chosen yet.
std::string DB_CONNECTION_STRING;
std::shared_ptr<DbConnection> _database;
// Held for the whole of Delete and taken before g_slot; any code that needs both must keep that
// order to avoid a deadlock.
std::mutex g_deleteMutex;
// Guards the pointer itself; the connection has its own lock for commands.
std::mutex g_slot;

// The returned copy keeps the connection object alive even if another thread empties the slot
// meanwhile.
std::shared_ptr<DbConnection> Shared() {
    std::lock_guard lock(g_slot);
    return _database;
}

// Accepts a letter or underscore followed by letters, digits or underscores: "t_1" passes, while
// "1t", "a b" and the empty string fail. The casts are needed because isalpha and isalnum are
// undefined for negative char values.
bool IsPlainName(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// An SQLite file starts with this header and holds whole pages.
bool LooksLikeDatabase(const std::vector<uint8_t>& bytes) {
    static constexpr char kMagic[] = "SQLite format 3";
    // sizeof counts the closing zero, which is part of SQLite's 16-byte header string. The minimum
    // of 512, the smallest page size, also keeps the header offsets read below inside the buffer.
    if (bytes.size() < 512 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    // SQLite stores header numbers with the high byte first; shifting byte by byte gives the same
    // result on any processor.
    auto be32 = [&](std::size_t at) {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
               uint32_t{bytes[at + 3]};
    };
    // Bytes 0x10 0x00 give 4096. A size of 65536 does not fit in two bytes, so the format stores
    // it as 1.
    uint32_t pageSize = (uint32_t{bytes[16]} << 8) | bytes[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || bytes.size() % pageSize != 0) return false;
    // The page count in the header is trusted when it was written with the current change counter.
    if (be32(92) == be32(24) && be32(28) != 0) return uint64_t{be32(28)} * pageSize == bytes.size();
    return true;
}

// A journal left by the file a path held before belongs to that file: rolled back into a new
// database of the same name it would damage it.
void RemoveSidecars(const std::string& path) {
    // The error code is passed to keep remove from throwing; a sidecar that does not exist is the
    // normal case.
    std::error_code ec;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(path + suffix, ec);
}

// The whole text must be a number: "1.5" gives 1.5, while "1.5b" and "" give nothing. from_chars
// ignores the locale, so the decimal separator is a point on every device.
std::optional<float> ParseVersion(const std::string& text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars reads "nan" and "inf" too; neither is a version.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v)) return std::nullopt;
    return v;
}
}  // namespace

// ---- Connection and commands

int Database::LastInsertId() {
    // Keeps the low 32 bits of the 64-bit row id, so 4294967301 becomes 5. Without a connection
    // the result is 0 and none is opened.
    auto db = Shared();
    return db ? static_cast<int>(static_cast<uint32_t>(db->LastInsertRowId())) : 0;
}

void Database::Delete() {
    std::lock_guard del(g_deleteMutex);
    std::lock_guard lock(g_slot);
    // Closed before the file is removed: Windows refuses to delete an open file, and elsewhere the
    // connection would go on using the deleted one.
    if (_database && _database->IsOpen()) _database->Close();
    DB_CONNECTION_STRING = engine::DataFolders::PersistentDataPath() + FILE_NAME;
    std::error_code ec;
    if (fs::exists(DB_CONNECTION_STRING, ec)) {
        fs::remove(DB_CONNECTION_STRING, ec);
        if (ec) {
            // The connection is already closed at this point, so the slot is emptied before
            // throwing and the next command opens a new one.
            _database.reset();
            throw engine::IOError("cannot delete the database file '" + DB_CONNECTION_STRING + "': " + ec.message());
        }
        RemoveSidecars(DB_CONNECTION_STRING);
    }
    _database.reset();
}

void Database::Close() {
    std::lock_guard lock(g_slot);
    if (_database) _database->Close();
    _database.reset();
}

std::shared_ptr<DbConnection> Database::GetConnection() {
    std::string path = engine::DataFolders::PersistentDataPath() + FILE_NAME;
    {
        // The inner block ends before the call below, because that overload locks g_slot again and
        // a std::mutex must not be locked twice by one thread.
        std::lock_guard lock(g_slot);
        DB_CONNECTION_STRING = path;
        // The shared connection follows the writable folder: after a change of folder the next
        // command opens the file there instead of writing on in the old folder.
        if (_database && _database->Path() && *_database->Path() != path) _database.reset();
    }
    return GetConnection(path);
}

// The path counts only while the slot is empty; otherwise the existing connection is returned,
// whatever path is passed.
std::shared_ptr<DbConnection> Database::GetConnection(const std::string& connectionString) {
    std::lock_guard lock(g_slot);
    if (!_database) _database = std::make_shared<DbConnection>(connectionString);
    return _database;
}

DbCommand Database::GetCommand() { return DbCommand(GetConnection()); }
DbCommand Database::GetCommand(const std::string& sql) { return DbCommand(GetConnection(), sql); }

int Database::ExecuteNonQuery(DbCommand& command) {
    return ExecuteCommand(command, [](DbCommand& c) { return c.ExecuteNonQuery(); });
}

int Database::ExecuteNonQuery(const std::string& sql) {
    DbCommand command = GetCommand(sql);
    return ExecuteNonQuery(command);
}

DbValue Database::ExecuteScalar(DbCommand& command) {
    return ExecuteCommand(command, [](DbCommand& c) { return c.ExecuteScalar(); });
}

DbValue Database::ExecuteScalar(const std::string& sql) {
    DbCommand command = GetCommand(sql);
    return ExecuteScalar(command);
}

ResultTable Database::ExecuteReader(const std::string& sql) {
    return ExecuteReader(sql, [](ResultTable t) { return t; });
}

int Database::ExecuteScript(DbCommand& command) {
    return ExecuteCommand(command, [](DbCommand& c) { return c.ExecuteScript(); });
}

int Database::ExecuteScript(const std::string& sql) {
    Util::Log("QUERY" + sql);
    DbCommand command = GetCommand(sql);
    return ExecuteScript(command);
}

// ---- Records

std::string Database::Name(const std::string& identifier) {
    // SQLite can bind values to "?" but not table or column names, so names are checked before
    // they become part of the SQL text.
    if (!IsPlainName(identifier))
        throw engine::ArgumentError("'" + identifier + "' is not a plain table or column name");
    return identifier;
}

// Compares in upper case but returns the caller's spelling: "desc" passes and comes back as
// "desc", which SQL reads the same way, while "down" throws.
std::string Database::Direction(const std::string& direction) {
    std::string d;
    for (char c : direction) d += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (d != "ASC" && d != "DESC")
        throw engine::ArgumentError("'" + direction + "' is not an order direction (ASC or DESC)");
    return direction;
}

ResultTable Database::GetAllRecords(const std::string& tableName) {
    return GetAllRecords(tableName, [](ResultTable t) { return t; });
}

int Database::GetReocrdCount(const std::string& tableName) {
    return ExecuteScalar("SELECT COUNT(*) FROM " + Name(tableName), [](const DbValue& v) { return v.AsInt(); });
}

bool Database::UpdateRecord(const std::string& tableName, const std::string& columnName,
                            const DbValue& newValue, int id) {
    // The new value is bound, so it may hold quotes or any other text; only the checked names and
    // the integer id are written into the SQL.
    DbCommand command =
        GetCommand("UPDATE " + Name(tableName) + " SET " + Name(columnName) + " = ? WHERE id = " + std::to_string(id));
    command.AddParameter(newValue);
    // An id that matches no row changes nothing and gives false.
    return ExecuteNonQuery(command) == 1;
}

bool Database::DeleteRecord(const std::string& tableName, int id) {
    return ExecuteNonQuery("DELETE FROM " + Name(tableName) + " WHERE id = " + std::to_string(id)) == 1;
}

// ---- Settings table and schema migration

bool Database::IsSettingsTablePresent() { return CheckIfTableExists(DB_SETTINGS_TABLE_NAME); }

bool Database::CheckIfTableExists(const std::string& tableName) {
    // Here the table name is data compared with a column, so it is bound and needs no plain-name
    // check.
    DbCommand command = GetCommand("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    command.AddParameter(DbValue(tableName));
    const DbValue v = ExecuteScalar(command);
    if (v.IsNull()) return false;
    const std::string text = v.ToString();
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The text must be a number to its last character and equal 1; anything else counts as no
    // table.
    return ec == std::errc() && end == text.data() + text.size() && n == 1;
}

bool Database::CreateSettingsTable() { return ExecuteNonQuery(DB_SETTINGS_CREATE_SQL) != 0; }

std::optional<std::string> Database::GetSettingsValue(const std::string& key) {
    // "key" is an SQL keyword, hence the quoted column names.
    DbCommand command = GetCommand("SELECT \"value\" FROM " + DB_SETTINGS_TABLE_NAME + " WHERE \"key\" = ?");
    command.AddParameter(DbValue(key));
    const DbValue v = ExecuteScalar(command);
    if (v.IsNull()) return std::nullopt;
    return v.ToString();
}

bool Database::SetSettingsValue(const std::string& key, const std::string& value) {
    // The UPDATE below would fail if the table did not exist.
    if (!IsSettingsTablePresent()) CreateSettingsTable();
    DbCommand command =
        GetCommand("UPDATE " + DB_SETTINGS_TABLE_NAME + " SET \"value\" = ? WHERE \"key\" = ?");
    command.AddParameter(DbValue(value)).AddParameter(DbValue(key));
    // Nothing is inserted here: for a key without a row the UPDATE changes nothing and the result
    // is false.
    return ExecuteNonQuery(command) == 1;
}

// A failed read, a missing value and text that is not a number all give 0, which lies below every
// positive version and so makes the migration start from the first script.
float Database::GetCurrentSchemaVersion() {
    std::optional<std::string> value;
    try {
        value = GetSettingsValue(DB_VERSION_SETTING_KEY);
    } catch (const engine::Error&) {
        value.reset();  // no settings table yet, or a file that cannot be read: version 0
    }
    Util::Log("Settings Version ::" + value.value_or(""));
    if (!value) return 0.0f;
    auto v = ParseVersion(*value);
    // Not a version: the scripts, safe to run again, run from the start and write a good one.
    if (!v) {
        engine::PlatformLog::Write("[Database] The schema version '" + value->substr(0, 40) +
                                   "' is not a decimal number; the migration runs from the start");
        return 0.0f;
    }
    return *v;
}

const std::string& Database::MigratedToLatestKey() {
    // Static, so the text is built once and the returned reference stays valid.
    static const std::string key = "IS_MIGRATE_TO_LATEST_" + FloatText::Shortest(DB_VERSION_LATEST);
    return key;
}

// The comparison is exact, so a stored version above the latest is not "up to date" either; the
// loop in MigrateSchemaToLatest then runs no script for it.
bool Database::IsSchemaUpToDate() { return GetCurrentSchemaVersion() == DB_VERSION_LATEST; }

// Returns the first match, so DB_VERSIONS must be in ascending order or versions would be passed
// over. With versions 1, 1.5 and 2, a current 1 gives 1.5; a current 2 has no successor and comes
// back unchanged.
float Database::GetNextSchemaVersion(float currentVersion) {
    for (const auto& [version, name] : DB_VERSIONS)
        if (version > currentVersion) return version;
    return currentVersion;
}

// Looks the script up by exact equality, so the version must be one taken from DB_VERSIONS, as
// GetNextSchemaVersion supplies.
bool Database::MigrateSchemaToVersion(float version) {
    const auto pair = Util::FirstOrDefault(DB_VERSIONS, [&](const auto& p) { return p.first == version; });
    return ExecuteScriptFromResource(pair.second);
}

bool Database::ExecuteScriptFromResource(const std::string& resourceName) {
    auto script = Util::ReadTextFromResource(resourceName);
    // A version without a script has nothing to run and counts as migrated.
    if (!script) {
        HideProgress();
        return true;
    }
    Util::Log("QUERY" + *script);
    DbCommand command = GetCommand(*script);
    const int changes = ExecuteScript(command);
    // Hidden before the outcome is examined, so the progress display goes away after a failed
    // script too.
    HideProgress();
    // A script that stopped part way has not migrated, whatever its earlier statements changed.
    // The same stop of a script on the same file, as when a full disk makes every retry fail, is
    // logged once.
    static std::mutex lastStopLock;
    static std::map<std::string, std::string> lastStop;  // by file and script
    std::lock_guard lock(lastStopLock);
    // Joins file and script, so the same script stopping on another database file is logged
    // separately.
    const std::string key = command.Connection().DisplayName() + "\n" + resourceName;
    if (command.ScriptError()) {
        const std::string line = "[Database] The migration script '" + resourceName + "' stopped: " + *command.ScriptError();
        // The first lookup creates an empty text, which differs from the line, so a first stop is
        // logged; a repeat of the same message is not, but a different error is.
        if (lastStop[key] != line) engine::PlatformLog::Warn(line);
        lastStop[key] = line;
        return false;
    }
    // Forgets the earlier stop, so if the same error returns after a good run it is logged again.
    lastStop.erase(key);
    return changes > 0;
}

void Database::SetHideProgress(std::function<void()> hide) { ProgressHider() = std::move(hide); }

bool Database::MigrateSchemaToLatest() {
    // A database rebuilt from a damaged file may lack rows the scripts add; they run again.
    const auto conn = GetConnection();
    conn->OpenIfClosed([&] { Util::Log("[Database] Opening Connection - " + conn->Path().value_or("")); });
    const bool recovered = conn->Recovered();
    // A recovered database skips the version check, because its stored version can be the latest
    // while rows are still missing.
    if (!recovered && IsSchemaUpToDate()) return true;
    float v = recovered ? 0 : GetCurrentSchemaVersion();
    bool ok = true;
    // With versions 1, 2 and 3 and a stored 1, scripts 2 and 3 run. The loop ends only because
    // DB_VERSIONS reaches DB_VERSION_LATEST: past its last entry GetNextSchemaVersion returns v
    // unchanged.
    while (v < DB_VERSION_LATEST) {
        v = GetNextSchemaVersion(v);
        // The call stands left of && so that later scripts run even after one has failed; ok still
        // remembers the failure.
        ok = MigrateSchemaToVersion(v) && ok;
        HideProgress();
    }
    // After a failure the flag stays set, so the next call runs all the scripts again from version
    // 0.
    if (recovered && ok) conn->ClearRecovered();
    return ok;
}

engine::Routine Database::MoveDBToPersistentPath() {
    // Gives up one frame first; the copy itself then runs in one go, and its result shows only in
    // the log.
    co_await engine::NextFrame{};
    CopyDBToPersistentPath();
}

// The checks go from cheap to costly: readable, right header and size, then the pages themselves.
// Each failed check returns false before MoveDB is reached, so the writable database stays as it
// was.
bool Database::CopyDBToPersistentPath() {
    const std::string source = engine::DataFolders::ReadOnly().string() + FILE_NAME;
    Util::Log("filePath" + source);
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            Util::Log("[Database] no database to copy at " + source);
            return false;
        }
        in.seekg(0, std::ios::end);
        const auto size = in.tellg();
        in.seekg(0, std::ios::beg);
        // tellg gives -1 on failure, so this test covers both an empty file and an unknown size.
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
            // A short read empties the buffer, which LooksLikeDatabase then rejects as under 512
            // bytes.
            if (!in) bytes.clear();
        }
    }
    if (!LooksLikeDatabase(bytes)) {
        Util::Log("[Database] the database at " + source + " is empty or cut short; nothing copied");
        return false;
    }
    // The header and size say nothing of the pages in between.
    std::optional<std::string> damage;
    try {
        // The copy in memory is checked, and the temporary pointer releases it at the end of the
        // statement. An empty result means no damage was found.
        damage = std::shared_ptr<DbConnection>(DbConnection::OpenInMemory(source, bytes))->Damage(true);
    } catch (const engine::Error& e) {
        // Bytes that cannot even be opened count as damaged.
        damage = e.what();
    }
    if (damage) {
        engine::PlatformLog::Warn("[Database] The database at " + source + " is damaged (" + *damage +
                                  "); nothing copied");
        return false;
    }
    MoveDB(bytes);
    return true;
}

void Database::MoveDB(const std::vector<uint8_t>& bytes) {
    const std::string target = engine::DataFolders::PersistentDataPath() + FILE_NAME;
    // A connection on the old file would go on writing to it after the swap.
    {
        std::lock_guard lock(g_slot);
        // Only a connection on the target file is dropped; one on another path, or with no path,
        // stays in the slot.
        if (_database && _database->Path() && *_database->Path() == target) {
            _database->Close();
            _database.reset();
        }
    }
    // Synced before and after the rename, so a crash leaves the old file or the whole new one.
    engine::DurableFile::Replace(target, std::string(bytes.begin(), bytes.end()));
    RemoveSidecars(target);
}

void Database::CreateInMemoryDB() {
    // A connection that already exists, on disk or in memory, is kept.
    if (Shared()) return;
    auto bytes = Util::ReadBytesFromResource("database");
    if (!bytes) throw engine::IOError("the app resource 'database' is missing");
    std::shared_ptr<DbConnection> conn = DbConnection::OpenInMemory("Quorblin", *bytes);
    std::lock_guard lock(g_slot);
    // The slot is tested again because the database was loaded without the lock and another thread
    // may have filled it; in that case this copy is discarded.
    if (!_database) _database = std::move(conn);
}

// ---- Legacy summaries

std::vector<int> Database::convertIntArr(const ResultTable& table) {
    // Takes three columns per row, which for MigrateDataBase are the highest levels of difficulty
    // 1, 2 and 3.
    std::vector<int> out;
    for (const auto& row : table.Rows()) {
        out.push_back(row.Int(0));
        out.push_back(row.Int(1));
        out.push_back(row.Int(2));
    }
    return out;
}

int Database::convertInInt(const ResultTable& table) {
    if (table.Rows().empty()) return 0;
    return table.Rows().back().Int(0);
}

// Maps each world from 1 to 4 to its highest level id per difficulty, such as {5, 2, 0}. max()
// over no rows is null, which the SQL turns into 0, so a world without tests still gives three
// values. If one query fails, the worlds already read are dropped and nothing is returned.
std::optional<std::map<int, std::vector<int>>> Database::MigrateDataBase() {
    std::map<int, std::vector<int>> out;
    try {
        for (int w = 1; w <= 4; ++w) {
            const std::string ws = std::to_string(w);
            const std::string sql =
                " select case when t1.TotalLevelDifficulty1 is null then 0 else t1.TotalLevelDifficulty1 end as "
                "TotalLevelDifficulty1,  case when t2.TotalLevelDifficulty2 is null then 0 else "
                "t2.TotalLevelDifficulty2 end as TotalLevelDifficulty2,  case when t3.TotalLevelDifficulty3 is "
                "null then 0 else t3.TotalLevelDifficulty3 end as TotalLevelDifficulty3  from ( ( SELECT "
                "max(nLevelId) as TotalLevelDifficulty1 FROM tStatsPerTest where nDifficultyType = 1 and "
                "nWorldId = " + ws +
                " ) as t1  join  (SELECT max(nLevelId) as TotalLevelDifficulty2 FROM tStatsPerTest where "
                "nDifficultyType = 2  and nWorldId =  " + ws +
                " ) as t2  join  (SELECT max(nLevelId) as TotalLevelDifficulty3 FROM tStatsPerTest where "
                "nDifficultyType = 3  and nWorldId =  " + ws + " ) as t3 )";
            out[w] = ExecuteReader(sql, convertIntArr);
        }
    } catch (const std::exception& ex) {
        Util::Log(std::string("[MigrateDataBase] : ") + ex.what());
        return std::nullopt;
    }
    return out;
}

// Returns 84 entries, for 4 worlds, 3 difficulties and 7 levels. A level without a recorded test
// holds -1, which tells it apart from one finished with 0 stars.
std::optional<std::map<std::string, int>> Database::GetStarsForLevel() {
    std::map<std::string, int> out;
    try {
        for (int w = 1; w <= 4; ++w)
            for (int d = 1; d <= 3; ++d)
                for (int l = 1; l <= 7; ++l) {
                    const std::string sql =
                        "SELECT case when max(nStars) is null then -1 else max(nStars) end as MaxStars FROM "
                        "tStatsPerTest where  nWorldId = " + std::to_string(w) + " and nLevelId = " +
                        std::to_string(l) + " and nDifficultyType = " + std::to_string(d);
                    // The key is world, difficulty, level: "123" is world 1, difficulty 2, level
                    // 3. Each part is a single digit, so two combinations cannot share a key.
                    out[std::to_string(w) + std::to_string(d) + std::to_string(l)] =
                        ExecuteReader(sql, convertInInt);
                }
    } catch (const std::exception& ex) {
        Util::Log(std::string("[GetStarsForLevel] : ") + ex.what());
        return std::nullopt;
    }
    return out;
}
