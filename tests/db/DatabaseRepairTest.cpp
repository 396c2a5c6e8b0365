// Repairing a damaged database file: rows salvaged one by one, a repair killed at any step
// finished at the next open, and a file that cannot be opened left alone.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "DbFixture.h"
#include "db/DatabaseRepair.h"
#include "platform/engine/PlatformLog.h"

using testing::HasSubstr;

namespace {

// Every table's rows in key order, as text: what two repairs are compared by.
std::string Contents(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const auto& t : tables) {
        out += "[" + t + "]\n";
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + t + "\" ORDER BY 1, 2").c_str(), -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, c));
                out += std::to_string(sqlite3_column_type(rows, c)) + ":" + (text ? text : "") + "|";
            }
            out += "\n";
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return out;
}

int64_t Count(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

std::vector<std::filesystem::path> Beside(const std::filesystem::path& file, const std::string& infix) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(file.filename().string() + infix, 0) == 0) out.push_back(e.path());
    return out;
}

}  // namespace

class DatabaseRepairTest : public DbTest {
protected:
    static constexpr int kRows = 3000;

    // A rowid table and a table without rowids, each over many pages, one page scrambled.
    std::string DamagedFile() {
        Database::ExecuteNonQuery("CREATE TABLE progress (id INTEGER PRIMARY KEY, level TEXT, stars INTEGER)");
        Database::ExecuteNonQuery(
            "CREATE TABLE marks (world INTEGER, level INTEGER, note TEXT, PRIMARY KEY(world, level)) WITHOUT ROWID");
        Database::ExecuteNonQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                  std::to_string(kRows) +
                                  ") INSERT INTO progress SELECT i, 'level ' || i, i % 4 FROM n");
        Database::ExecuteNonQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                  std::to_string(kRows) + ") INSERT INTO marks SELECT i % 7, i, 'note ' || i FROM n");
        Database::ExecuteNonQuery("PRAGMA user_version = 3");
        Database::Close();
        std::string bytes = TempFolder::Read(dbFile);
        // The last page is the newest of the rows without rowids; the middle one of the others.
        const std::size_t pageSize = 4096;
        for (std::size_t i = 0; i < pageSize; ++i)
            bytes[bytes.size() - pageSize + i] = static_cast<char>(0xA5 ^ (i * 13));
        return ScrambleMiddlePage(bytes);
    }

    // Opens the file as the program does and closes it again; whether it was found repaired
    // (the letters' scripts run again over a repaired file).
    static bool Open(const std::filesystem::path& file) {
        DbConnection c(file.string());
        c.Open();
        return c.Recovered();
    }
};

// Both kinds of table keep every row that is not on a scrambled page, and the header's version.
TEST_F(DatabaseRepairTest, AScrambledPageLosesOnlyItsOwnRows) {
    tmp.Write("data/TallyhopDB.db", DamagedFile());
    Open(dbFile);
    const int64_t progress = Count(dbFile, "SELECT count(*) FROM progress");
    const int64_t marks = Count(dbFile, "SELECT count(*) FROM marks");
    // A page holds about 210 rows of either.
    EXPECT_GE(progress, kRows - 250);
    EXPECT_LT(progress, kRows);
    EXPECT_GE(marks, kRows - 250);
    EXPECT_LT(marks, kRows);
    EXPECT_EQ(Count(dbFile, "SELECT count(*) FROM progress WHERE stars <> id % 4 OR level <> 'level ' || id"), 0);
    EXPECT_EQ(Count(dbFile, "SELECT count(*) FROM marks WHERE world <> level % 7 OR note <> 'note ' || level"), 0);
    EXPECT_EQ(Count(dbFile, "PRAGMA user_version"), 3);
    EXPECT_TRUE(Beside(dbFile, ".repair").empty());
}

// A repair killed at each of its steps ends, at the next open, with what an uninterrupted one
// gives, and the damaged file kept aside once.
TEST_F(DatabaseRepairTest, ARepairKilledAtAnyStepIsFinishedAtTheNextOpen) {
    const std::string damaged = DamagedFile();
    const auto whole = tmp / "whole" / "TallyhopDB.db";
    tmp.Write("whole/TallyhopDB.db", damaged);
    Open(whole);
    const std::string expected = Contents(whole);
    ASSERT_THAT(expected, HasSubstr("[marks]"));

    const std::pair<const char*, int> stops[] = {{"begun", 1}, {"row", 1},   {"row", 2500},  {"row", 5000},
                                                 {"built", 1}, {"aside", 1}, {"sidecars", 1}};
    for (const auto& [step, nth] : stops) {
        SCOPED_TRACE(std::string(step) + " #" + std::to_string(nth));
        std::filesystem::remove_all(data);
        tmp.Write("data/TallyhopDB.db", damaged);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            DatabaseRepair::SetStepHookForTesting([&, name = std::string(step), n = nth](const std::string& s) {
                if (s == name && ++seen == n) _exit(0);  // as a kill: nothing closed, nothing cleaned
            });
            try {
                Open(dbFile);
            } catch (...) {}
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the repair never reached the step";
        EXPECT_TRUE(Open(dbFile));
        EXPECT_EQ(Contents(dbFile), expected);
        const auto asides = Beside(dbFile, ".damaged");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(TempFolder::Read(asides[0]), damaged);
        EXPECT_TRUE(Beside(dbFile, ".repair").empty());
    }
}

// What cannot be opened is not damage: it stays as it is, an empty database stands in for the
// run, and the next start once it can be read finds every row.
TEST_F(DatabaseRepairTest, AFileThatCannotBeOpenedIsLeftAloneAndReadOnceItCanBe) {
    Database::ExecuteNonQuery("CREATE TABLE progress (id INTEGER PRIMARY KEY, stars INTEGER)");
    Database::ExecuteNonQuery("INSERT INTO progress VALUES (1, 3), (2, 1)");
    Database::Close();
    const std::string sound = TempFolder::Read(dbFile);
    struct Case {
        const char* name;
        std::function<void()> block, unblock;
    };
    const Case cases[] = {
        {"mode 000", [&] { chmod(dbFile.c_str(), 0); }, [&] { chmod(dbFile.c_str(), 0644); }},
        {"a folder in its place",
         [&] {
             std::filesystem::rename(dbFile, tmp / "kept.db");
             std::filesystem::create_directories(dbFile / "inside");
         },
         [&] {
             std::filesystem::remove_all(dbFile);
             std::filesystem::rename(tmp / "kept.db", dbFile);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "mode 000" && geteuid() == 0) {
            std::cout << "root reads a file of mode 000: that case needs another user\n";
            continue;
        }
        Database::Close();
        c.block();
        engine::PlatformLog::Clear();
        EXPECT_EQ(Database::ExecuteScalar("SELECT count(*) FROM sqlite_master").AsInt(), 0);
        EXPECT_TRUE(Database::MigrateSchemaToLatest());
        EXPECT_THAT(engine::PlatformLog::Lines(), testing::Contains(HasSubstr("cannot be opened")));
        EXPECT_TRUE(Beside(dbFile, ".damaged").empty());
        Database::Close();
        c.unblock();
        EXPECT_EQ(TempFolder::Read(dbFile), sound);
        EXPECT_EQ(Database::ExecuteScalar("SELECT sum(stars) FROM progress").AsInt(), 4);
    }
}
