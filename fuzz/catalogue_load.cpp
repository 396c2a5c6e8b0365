// Fuzz target: the catalogue database as the program meets it at start. The input is SQL run
// on the database the build ships (already migrated), so it can change any value, table or
// index; the result is written as the data folder's database and loaded as the app does: the
// migration, then the letters screen's level rows, can-show flags, stars and locks.
//
// Any input may leave a database the migration cannot bring up to date (a view in place of a
// table, a trigger that aborts, a version that claims a table it dropped); the app goes on then,
// and so does this target. A read may fail only as SQL fails (engine::DatabaseError: no such
// table or column), never on a value it meets, and every star count it gives is in range.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/WriteAlphabetManager.h"
#include "db/DataBaseModel.h"
#include "db/Database.h"
#include "learn/LetterProgress.h"
#include "platform/engine/DataFolders.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Resources.h"
#include "prefs/LocalStorage.h"
#include "prefs/Settings.h"

namespace fs = std::filesystem;

namespace {
fs::path g_data;
std::vector<uint8_t> g_seed;

// The input's SQL stays inside the one in-memory database: no other file, no extension.
int Authorize(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

// Runs the SQL on a copy of the seed; the bytes of the database it leaves.
std::vector<uint8_t> Apply(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(g_seed.size()));
    std::copy(g_seed.begin(), g_seed.end(), image);
    sqlite3_deserialize(db, "main", image, static_cast<sqlite3_int64>(g_seed.size()),
                        static_cast<sqlite3_int64>(g_seed.size()),
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    sqlite3_set_authorizer(db, &Authorize, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 16);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // Endless recursive queries end here.
    static int steps;
    steps = 0;
    sqlite3_progress_handler(
        db, 1000, [](void*) { return ++steps > 2000 ? 1 : 0; }, nullptr);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    std::vector<uint8_t> out;
    if (bytes) out.assign(bytes, bytes + size);
    sqlite3_free(bytes);
    sqlite3_close(db);
    return out;
}

void Fresh() {
    Database::Close();
    Settings::ResetForTesting();
    LocalStorage::ResetInstanceForTesting();
    WriteAlphabetManager::ResetForTesting();
    std::error_code ec;
    fs::remove_all(g_data, ec);
    fs::create_directories(g_data);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is such a folder: every run syncs the database and the preferences.
    std::error_code ec;
    const fs::path tmp = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path root = tmp / ("slate-fuzz-catalogue-" + std::to_string(getpid()));
    g_data = root / "data";
    engine::DataFolders::SetReadOnly(SLATE_SOURCE_ASSETS);
    engine::DataFolders::SetGeneratedResources(SLATE_GENERATED_RESOURCES);
    engine::DataFolders::SetWritable(g_data);
    const auto seed = engine::Resources::LoadBytes("database");
    if (!seed) {
        std::fprintf(stderr, "the database image is missing from %s\n", SLATE_GENERATED_RESOURCES);
        std::abort();
    }
    g_seed = *seed;
    std::atexit([] {
        Database::Close();
        std::error_code ec;
        fs::remove_all(g_data.parent_path(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes = Apply(std::string(reinterpret_cast<const char*>(data), size));
    Fresh();
    std::ofstream(g_data / "TallyhopDB.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    engine::PlatformLog::Clear();

    try {
        Database::MigrateSchemaToLatest();
    } catch (const engine::Error&) {
        // As Database_Sample: logged, and the slate goes on.
    }
    // The letters screen, as it opens.
    try {
        for (bool caps : {true, false}) LetterProgress::EnsureLevels(LetterProgress::WorldOf(caps), 26);
        LetterProgress::SyncCanShowFlags();
    } catch (const engine::Error&) {
        // A write a trigger or a view refuses: the screen reports it and goes on.
    }
    for (bool caps : {true, false})
        for (int i = 0; i < 26; ++i) {
            const int world = LetterProgress::WorldOf(caps);
            int stars = 0;
            try {
                stars = LetterProgress::Stars(world, i);
                LetterProgress::IsOpen(world, i);
                DataBaseModel::getInstance().isLevelUnLockedForLevel(i + 1, world, LetterProgress::DIFFICULTY);
            } catch (const engine::DatabaseError&) {
                continue;
            }
            if (stars < 0 || stars > DataBaseModel::MAX_STARS) __builtin_trap();
        }
    return 0;
}
