/*
 * Checks how the shared database is brought up to its newest schema, copied from an image or
 * opened in memory, and what remains when one of these fails. The tests judge by effects: rows and
 * tables left behind, log lines starting with QUERY to count the scripts run, and platform log
 * lines for failures. Tests that need a broken or absent script or image switch to their own
 * resource folders, so work that needs the real ones has to come before the switch. The later
 * tests run engine frames, because there a component or coroutine does the work.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "db/Database_Sample.h"
#include "db/DbFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlatformLog.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/WriteFaults.h"

using ::testing::HasSubstr;

namespace {
const char* const kTables[] = {"tSettings", "tLevelLock", "tStatsPerTest", "tQuestionStats", "tPebblefold", "tDotsprint"};

// Gives back only what the command writes to standard output; error text and exit status are
// dropped. If the command cannot be started the result is empty, so a comparison with expected
// text fails instead of passing unnoticed.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// Builds a file that claims a version but holds no other table, so a test can tell whether the
// migration believed the stored text or ran scripts. There must be no tSettings yet, which is why
// callers delete the database first.
void WriteVersion(const std::string& version) {
    Database::ExecuteNonQuery("CREATE TABLE tSettings ('key' VARCHAR NOT NULL, 'value' VARCHAR NOT NULL)");
    // Bound as a parameter so that odd text, the empty string included, is stored exactly as
    // given.
    DbCommand c = Database::GetCommand("INSERT INTO tSettings VALUES ('DB_VER', ?)");
    c.AddParameter(DbValue(version));
    Database::ExecuteNonQuery(c);
}
}  // namespace

TEST_F(DbTest, NewFileRunsTheScriptOnceAndASecondStartNothing) {
    EXPECT_EQ(Database::GetCurrentSchemaVersion(), 0.0f);
    EXPECT_FALSE(Database::IsSchemaUpToDate());
    // Drops what the two checks above logged, so the count below covers the migration alone.
    log.clear();
    EXPECT_TRUE(Database::MigrateSchemaToLatest());
    EXPECT_EQ(CountLines("QUERY"), 2);  // data1.0, data1.1
    for (const char* t : kTables) EXPECT_TRUE(Database::CheckIfTableExists(t)) << t;
    EXPECT_EQ(Database::GetSettingsValue("DB_VER"), "1.1");
    EXPECT_EQ(Database::GetReocrdCount("tLevelLock"), 147);

    // A second start of the app: the version is read once, nothing runs.
    Database::Close();
    log.clear();
    EXPECT_TRUE(Database::MigrateSchemaToLatest());
    EXPECT_EQ(CountLines("QUERY"), 0);
    EXPECT_EQ(CountLines("Settings Version ::1.1"), 1);
    EXPECT_EQ(Database::GetReocrdCount("tLevelLock"), 147);
}

TEST_F(DbTest, StoredVersionDecidesWhetherTheScriptRuns) {
    struct Case {
        const char* stored;
        int runs;  // scripts
    };
    // Versions compare as numbers, not text: 1.10 equals 1.1 and runs nothing, while 1 equals 1.0
    // and still needs data1.1. From 0.5 the next steps are 1.0 and then 1.1, hence two scripts.
    for (const Case c : {Case{"1.1", 0}, Case{"1.10", 0}, Case{"1", 1}, Case{"1.0", 1}, Case{"0.5", 2}}) {
        Database::Delete();
        WriteVersion(c.stored);
        EXPECT_EQ(Database::IsSchemaUpToDate(), c.runs == 0) << c.stored;
        log.clear();
        EXPECT_TRUE(Database::MigrateSchemaToLatest()) << c.stored;
        EXPECT_EQ(CountLines("QUERY"), c.runs) << c.stored;
        // With no script run the lone settings table stays alone: the stored version decides, not
        // the tables present. The cases starting at 1.0 also show that data1.1 by itself creates
        // tLevelLock.
        EXPECT_EQ(Database::CheckIfTableExists("tLevelLock"), c.runs > 0) << c.stored;
        // A version that counts as current is not rewritten, so 1.10 keeps its spelling.
        EXPECT_EQ(Database::GetSettingsValue("DB_VER"), c.runs ? "1.1" : c.stored);
    }
    // After the 0.5 migration exactly one version row is left.
    EXPECT_EQ(Database::ExecuteScalar("SELECT count(*) FROM tSettings WHERE key = 'DB_VER'").AsInt(), 1);

    // Not a version: counted as none, said once, and the scripts (safe to run again) write a good one.
    for (const char* notANumber : {"one point oh", "nan", "inf", "-infinity", "NaN", ""}) {
        // Common float parsers accept words such as nan and inf. A NaN compares false with every
        // version and an infinity lies above them all, so either could upset the choice of
        // scripts; both must read as 0.
        Database::Delete();
        WriteVersion(notANumber);
        engine::PlatformLog::Clear();
        EXPECT_EQ(Database::GetCurrentSchemaVersion(), 0.0f) << notANumber;
        EXPECT_TRUE(Database::MigrateSchemaToLatest()) << notANumber;
        EXPECT_EQ(Database::GetSettingsValue("DB_VER"), "1.1") << notANumber;
        EXPECT_THAT(engine::PlatformLog::Lines(),
                    ::testing::Contains(HasSubstr("is not a decimal number; the migration runs from the start")))
            << notANumber;
    }
}

TEST_F(DbTest, NoScriptResourceCountsAsSuccessAndChangesNothing) {
    UseOwnResources();
    int hidden = 0;
    Database::SetHideProgress([&] { ++hidden; });
    EXPECT_TRUE(Database::MigrateSchemaToLatest());
    // The callback refers to a local counter, so it has to be removed before the test returns.
    Database::SetHideProgress(nullptr);
    EXPECT_EQ(Database::ExecuteScalar("SELECT count(*) FROM sqlite_master").AsInt(), 0);
    EXPECT_GE(hidden, 1);
}

// Success is judged by the rows the script's last change touched. A lone CREATE TABLE touches
// none, so the migration reports failure although the table stays.
TEST_F(DbTest, AScriptWhoseLastChangeChangesNothingIsAFailedMigration) {
    UseOwnResources();
    tmp.Write("assets/data1.0.sql", "CREATE TABLE tSettings ('key' VARCHAR NOT NULL, 'value' VARCHAR NOT NULL);");
    EXPECT_FALSE(Database::MigrateSchemaToLatest());
    EXPECT_TRUE(Database::CheckIfTableExists("tSettings"));
    EXPECT_FALSE(Database::CheckIfTableExists("tsettings"));  // names compare exactly
}

// The version row is the script's last statement, so a stop at the third one leaves no DB_VER and
// the file does not pass for migrated.
TEST_F(DbTest, AScriptThatStopsPartWayIsAFailedMigrationAndIsLogged) {
    UseOwnResources();
    tmp.Write("assets/data1.0.sql",
              "CREATE TABLE tSettings ('key' VARCHAR NOT NULL, 'value' VARCHAR NOT NULL);"
              "INSERT INTO tSettings VALUES ('A', 'x');"
              "INSERT INTO nowhere VALUES (1);"
              "INSERT INTO tSettings VALUES ('DB_VER', '1.0');");
    engine::PlatformLog::Clear();
    EXPECT_FALSE(Database::MigrateSchemaToLatest());
    EXPECT_EQ(Database::GetSettingsValue("DB_VER"), std::nullopt);
    EXPECT_THAT(engine::PlatformLog::Lines(),
                ::testing::Contains(HasSubstr("[Database] The migration script 'data1.0' stopped: no such table: nowhere")));
}

TEST_F(DbTest, SettingsValues) {
    // The newest version is its own successor, which marks the end of the chain 0.0, 1.0, 1.1.
    EXPECT_EQ(Database::GetNextSchemaVersion(1.1f), 1.1f);
    EXPECT_EQ(Database::GetNextSchemaVersion(1.0f), 1.1f);
    EXPECT_EQ(Database::GetNextSchemaVersion(0.0f), 1.0f);
    EXPECT_FALSE(Database::CreateSettingsTable());  // made, but a creation changes no rows
    EXPECT_FALSE(Database::SetSettingsValue("K", "v"));  // no row: nothing inserted
    EXPECT_EQ(Database::GetReocrdCount("tSettings"), 0);
    Database::ExecuteNonQuery("INSERT INTO tSettings VALUES ('K', 'old')");
    // The apostrophe would end a quoted SQL literal early, so this also covers values that need
    // binding or escaping.
    EXPECT_TRUE(Database::SetSettingsValue("K", "it's new"));
    EXPECT_EQ(Database::GetSettingsValue("K"), "it's new");
    EXPECT_EQ(Database::GetSettingsValue("absent"), std::nullopt);
}

TEST_F(DbTest, LegacySummaries) {
    EXPECT_EQ(Database::GetStarsForLevel(), std::nullopt);  // no statistics table
    EXPECT_EQ(Database::MigrateDataBase(), std::nullopt);
    EXPECT_EQ(CountLines("[GetStarsForLevel] : "), 1);

    ASSERT_TRUE(Database::MigrateSchemaToLatest());
    auto stars = Database::GetStarsForLevel();
    ASSERT_TRUE(stars);
    EXPECT_EQ(stars->size(), 84u);
    // Levels without statistics are still listed, with -1 to tell them from a level that has a
    // star count.
    for (const auto& [k, v] : *stars) EXPECT_EQ(v, -1) << k;

    Database::ExecuteNonQuery(
        "INSERT INTO tStatsPerTest (nWorldId, nLevelId, nDifficultyType, nStars) VALUES (2, 7, 3, 1), (2, 7, 3, 3), "
        "(1, 4, 1, 2)");
    stars = Database::GetStarsForLevel();
    // The key joins world, difficulty and level in that order: world 2, level 7, difficulty 3
    // gives 237. Of its two rows, the one with 3 stars counts.
    EXPECT_EQ(stars->at("237"), 3);
    EXPECT_EQ(stars->at("114"), 2);
    const auto levels = Database::MigrateDataBase();
    ASSERT_TRUE(levels);
    // Each world has one slot per difficulty, at index difficulty - 1, holding a level number, or
    // 0 where there are no rows. Level 4 at difficulty 1 gives 4, 0, 0.
    EXPECT_EQ(levels->at(1), (std::vector<int>{4, 0, 0}));
    EXPECT_EQ(levels->at(2), (std::vector<int>{0, 0, 7}));
    EXPECT_EQ(levels->size(), 4u);
}

TEST_F(DbTest, InMemoryImageIsTheMigratedSchemaAndWritesNoFile) {
    Database::CreateInMemoryDB();
    EXPECT_TRUE(Database::IsSchemaUpToDate());
    EXPECT_EQ(Database::GetReocrdCount("tLevelLock"), 147);
    Database::ExecuteNonQuery("UPDATE tLevelLock SET nStars = 3");
    EXPECT_EQ(CountLines("[Database] Opening Connection - "), 0);
    Database::CreateInMemoryDB();  // a connection exists: nothing happens
    // A second load of the image would have brought the stars back to 0.
    EXPECT_EQ(Database::ExecuteScalar("SELECT max(nStars) FROM tLevelLock").AsInt(), 3);
    EXPECT_FALSE(std::filesystem::exists(dbFile));
}

TEST_F(DbTest, MissingOrUnusableImageLeavesNoConnection) {
    UseOwnResources();
    EXPECT_THROW(Database::CreateInMemoryDB(), engine::IOError);
    tmp.Write("generated/database", "not a database at all");
    EXPECT_THROW(Database::CreateInMemoryDB(), engine::DatabaseError);
    // The next command gets the file connection.
    EXPECT_EQ(Database::ExecuteScalar("SELECT 1").AsInt(), 1);
    // The file exists only if the command opened it, so no half-made in-memory connection was left
    // in use.
    EXPECT_TRUE(std::filesystem::exists(dbFile));
}

TEST_F(DbTest, CopyToPersistentPathNeverReplacesWithABadCopy) {
    ASSERT_TRUE(Database::MigrateSchemaToLatest());
    // The real scripts cannot be found after this, so the migration has to be done already.
    UseOwnResources();
    Database::ExecuteNonQuery("UPDATE tLevelLock SET nStars = 2");
    Database::Close();
    const std::string mine = TempFolder::Read(dbFile);

    EXPECT_FALSE(Database::CopyDBToPersistentPath());  // nothing to copy
    tmp.Write("assets/TallyhopDB.db", "");
    EXPECT_FALSE(Database::CopyDBToPersistentPath());  // empty
    ASSERT_FALSE(builtImage.empty());
    const auto image = TempFolder::Read(builtImage);
    tmp.Write("assets/TallyhopDB.db", image.substr(0, image.size() - 100));
    EXPECT_FALSE(Database::CopyDBToPersistentPath());  // cut short
    tmp.Write("assets/TallyhopDB.db", image.substr(0, image.size() - 4096));
    EXPECT_FALSE(Database::CopyDBToPersistentPath());  // a whole page short
    // Header and length are right here, so only a check of the content can refuse this image.
    tmp.Write("assets/TallyhopDB.db", ScrambleMiddlePage(image));
    EXPECT_FALSE(Database::CopyDBToPersistentPath());  // whole, but a page inside is garbage
    EXPECT_EQ(TempFolder::Read(dbFile), mine);

    tmp.Write("assets/TallyhopDB.db", image);
    EXPECT_EQ(Database::GetReocrdCount("tLevelLock"), 147);  // an open connection on the old file
    // SQLite pairs a journal with its database by file name, so one left from the old file could
    // be applied to the new one.
    tmp.Write("data/TallyhopDB.db-journal", "a journal the old file left behind");
    EXPECT_TRUE(Database::CopyDBToPersistentPath());
    EXPECT_FALSE(std::filesystem::exists(data / "TallyhopDB.db-journal"));
    EXPECT_EQ(TempFolder::Read(dbFile), image);
    EXPECT_EQ(Database::ExecuteScalar("SELECT max(nStars) FROM tLevelLock").AsInt(), 0);  // reads the copy
}

TEST_F(DbTest, DatabaseSampleMigratesWhenItStarts) {
    engine::Engine eng(std::make_unique<headless::HeadlessBackend>(1280, 720, 60));
    eng.Create("DB")->AddComponent<Database_Sample>();
    eng.RunFrame();
    EXPECT_EQ(CountLines("IS DONE  Database_Sample time"), 1);
    EXPECT_TRUE(Database::IsSchemaUpToDate());
    eng.RunFrame();
    EXPECT_EQ(CountLines("QUERY"), 2);  // data1.0, data1.1
}

// A full disk at the first start: the component neither throws nor stops the frames, says so
// once, and migrates by itself once there is room.
TEST_F(DbTest, DatabaseSampleOnAFullDiskGoesOnAndMigratesWhenThereIsRoom) {
    engine::Engine eng(std::make_unique<headless::HeadlessBackend>(1280, 720, 60));
    engine::PlatformLog::Clear();
    {
        // The limit ends with this block, so the frames after it have room to write.
        testsupport::FileSizeLimit full(1);
        eng.Create("DB")->AddComponent<Database_Sample>();
        EXPECT_NO_THROW(eng.RunFrame());
        for (int i = 0; i < 60 * 12; ++i) eng.RunFrame();  // two retries, both failing
    }
    const auto failures = [] {
        int n = 0;
        // A line holding both texts still adds only one. The first attempt and two retries make
        // three attempts, yet only three lines are expected in all, so repeated failures must stay
        // quiet.
        for (const auto& l : engine::PlatformLog::Lines())
            n += l.find("could not be brought up to date") != std::string::npos || l.find("stopped") != std::string::npos;
        return n;
    };
    EXPECT_EQ(failures(), 3) << "each script's stop and the failure, each once";
    EXPECT_FALSE(Database::IsSchemaUpToDate());
    for (int i = 0; i < 60 * 6; ++i) eng.RunFrame();
    EXPECT_TRUE(Database::IsSchemaUpToDate());
    EXPECT_THAT(engine::PlatformLog::Lines(), testing::Contains(testing::HasSubstr("up to date again")));
    EXPECT_EQ(failures(), 3);
}

TEST_F(DbTest, MoveRoutineCopiesOverFrames) {
    engine::Engine eng(std::make_unique<headless::HeadlessBackend>(1280, 720, 60));
    auto* host = eng.Create("Host")->AddComponent<Database_Sample>();
    eng.RunFrame();  // the sample itself migrates the fresh file here
    // Switched only after the first frame, since the sample needs the real scripts to migrate.
    UseOwnResources();
    tmp.Write("assets/TallyhopDB.db", TempFolder::Read(builtImage));
    Database::ExecuteNonQuery("UPDATE tLevelLock SET nStars = 5");
    host->StartCoroutine(Database::MoveDBToPersistentPath());
    // The routine spreads its work over frames and has to finish within these three.
    for (int i = 0; i < 3; ++i) eng.RunFrame();
    EXPECT_THAT(log, ::testing::Contains("filePath" + (tmp / "assets").string() + "/TallyhopDB.db"));
    EXPECT_EQ(Database::ExecuteScalar("SELECT max(nStars) FROM tLevelLock").AsInt(), 0);
}

TEST_F(DbTest, TheCommandLineToolListsTheMigratedTables) {
    ASSERT_TRUE(Database::MigrateSchemaToLatest());
    // Closed first so that the separate sqlite3 process reads a file this program no longer holds
    // open.
    Database::Close();
    const std::string tables = Shell("sqlite3 '" + dbFile.string() + "' .tables");
    for (const char* t : kTables) EXPECT_THAT(tables, HasSubstr(t));
    EXPECT_EQ(Shell("sqlite3 '" + dbFile.string() + "' \"SELECT value FROM tSettings WHERE key = 'DB_VER'\""), "1.1\n");
}
