#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "db/DbCommand.h"
#include "db/DbConnection.h"
#include "db/DbValue.h"
#include "db/ResultTable.h"
#include "platform/engine/Routine.h"
#include "util/Util.h"

// The app's SQLite database: one shared connection to "<writable folder>/TallyhopDB.db",
// opened by the first command and kept for the process, the execution operations over it, and
// the settings table with the schema migration.
class Database {
public:
    static constexpr float DB_VERSION_LATEST = 1.1f;
    // The preference key that says the schema reached DB_VERSION_LATEST: "IS_MIGRATE_TO_LATEST_"
    // and that version.
    static const std::string& MigratedToLatestKey();
    static inline const std::string FILE_NAME = "/TallyhopDB.db";

    // ---- Connection and commands.
    static int LastInsertId();
    static void Delete();
    // Closes and forgets the shared connection without touching the file: for tests and
    // shutdown. The next command opens the file anew (in the writable folder of that time).
    static void Close();
    static std::shared_ptr<DbConnection> GetConnection();
    static std::shared_ptr<DbConnection> GetConnection(const std::string& connectionString);
    static DbCommand GetCommand();
    static DbCommand GetCommand(const std::string& sql);

    // The funnel every execution goes through: opens the connection when it is closed (once,
    // however many threads get there together), then runs the handler under the connection's lock.
    template <class F>
    static auto ExecuteCommand(DbCommand& command, F handler) -> std::invoke_result_t<F&, DbCommand&> {
        DbConnection& conn = command.Connection();
        conn.OpenIfClosed([&] { Util::Log("[Database] Opening Connection - " + conn.Path().value_or("")); });
        std::lock_guard lock(conn.Lock());
        Util::Log("[Database] Executing \n" + command.Sql());
        return handler(command);
    }

    static int ExecuteNonQuery(DbCommand& command);
    static int ExecuteNonQuery(const std::string& sql);
    static DbValue ExecuteScalar(DbCommand& command);
    static DbValue ExecuteScalar(const std::string& sql);
    template <class C>
    static auto ExecuteScalar(const std::string& sql, C converter) {
        DbCommand command = GetCommand(sql);
        return converter(ExecuteScalar(command));
    }

    template <class R>
    static auto ExecuteReader(DbCommand& command, R readerHandler) {
        return ExecuteCommand(command, [&](DbCommand& c) { return readerHandler(c.ExecuteReader()); });
    }
    template <class R>
    static auto ExecuteReader(const std::string& sql, R readerHandler) {
        DbCommand command = GetCommand(sql);
        return ExecuteReader(command, readerHandler);
    }
    static ResultTable ExecuteReader(const std::string& sql);

    static int ExecuteScript(DbCommand& command);
    static int ExecuteScript(const std::string& sql);

    // ---- Records. Table, column and order names come from the system's own code; they are
    // checked to be plain names. Values are always bound parameters.
    static ResultTable GetAllRecords(const std::string& tableName);
    template <class R>
    static auto GetAllRecords(const std::string& tableName, R readerHandler) {
        return ExecuteReader("SELECT * FROM " + Name(tableName), readerHandler);
    }
    static int GetReocrdCount(const std::string& tableName);
    template <class R>
    static auto GetRecordById(const std::string& tableName, int id, R readerHandler) {
        return GetRecordBy(tableName, "id", DbValue(std::to_string(id)), readerHandler);
    }
    template <class R>
    static auto GetRecordBy(const std::string& tableName, const std::string& columnName,
                            const DbValue& columnValue, R readerHandler) {
        DbCommand command =
            GetCommand("SELECT * FROM " + Name(tableName) + " WHERE " + Name(columnName) + " = ?");
        command.AddParameter(columnValue);
        return ExecuteReader(command, readerHandler);
    }
    template <class R>
    static auto GetOrderedRecordBy(const std::string& tableName, const std::string& columnName,
                                   const DbValue& columnValue, const std::string& orderBy,
                                   const std::string& direction, R readerHandler) {
        DbCommand command = GetCommand("SELECT * FROM " + Name(tableName) + " WHERE " + Name(columnName) +
                                       " = ? ORDER BY " + Name(orderBy) + " " + Direction(direction));
        command.AddParameter(columnValue);
        return ExecuteReader(command, readerHandler);
    }
    static bool UpdateRecord(const std::string& tableName, const std::string& columnName,
                             const DbValue& newValue, int id);
    static bool DeleteRecord(const std::string& tableName, int id);

    // ---- Settings table and schema migration.
    static bool CheckIfTableExists(const std::string& tableName);
    static bool CreateSettingsTable();
    static std::optional<std::string> GetSettingsValue(const std::string& key);
    static bool SetSettingsValue(const std::string& key, const std::string& value);
    static float GetCurrentSchemaVersion();
    static bool IsSchemaUpToDate();
    static bool MigrateSchemaToVersion(float version);
    static bool ExecuteScriptFromResource(const std::string& resourceName);
    static bool MigrateSchemaToLatest();
    // Called wherever a migration step is over and its progress dialog should go; the program
    // hands it the platform's dialog, so storage never reaches the UI. Empty: nothing to hide.
    static void SetHideProgress(std::function<void()> hide);
    static float GetNextSchemaVersion(float currentVersion);
    // A timed routine that copies "<read-only app data folder>/TallyhopDB.db" into the writable
    // folder, the work of CopyDBToPersistentPath spread over the next frame.
    static engine::Routine MoveDBToPersistentPath();
    // The copy itself. The database file in the writable folder is only ever replaced, whole,
    // at once and durably, by a copy that passes SQLite's integrity check; false when nothing
    // was copied.
    static bool CopyDBToPersistentPath();
    static void CreateInMemoryDB();

    // ---- Legacy summaries.
    static std::optional<std::map<int, std::vector<int>>> MigrateDataBase();
    static std::vector<int> convertIntArr(const ResultTable& table);
    static std::optional<std::map<std::string, int>> GetStarsForLevel();
    static int convertInInt(const ResultTable& table);

private:
    static bool IsSettingsTablePresent();
    static void MoveDB(const std::vector<uint8_t>& bytes);
    static std::string Name(const std::string& identifier);
    static std::string Direction(const std::string& direction);

    static inline const std::string DB_SETTINGS_TABLE_NAME = "tSettings";
    static inline const std::string DB_SETTINGS_CREATE_SQL =
        "CREATE TABLE " + DB_SETTINGS_TABLE_NAME + " ('key' VARCHAR NOT NULL, 'value' VARCHAR NOT NULL)";
    // 1.1: one level row per world, level and difficulty (duplicates folded, a unique index).
    static inline const std::vector<std::pair<float, std::string>> DB_VERSIONS = {{1.0f, "data1.0"}, {1.1f, "data1.1"}};
    static inline const std::string DB_VERSION_SETTING_KEY = "DB_VER";
};
