/*
 * Runs the static calls of Database against a real SQLite file in a temporary folder and checks
 * results, errors and log lines. The calls share one connection, which the first command opens;
 * after Close or Delete the next command opens it again, and that is when a damaged file is
 * noticed and replaced. Tests that swap the file therefore close first, write the new content and
 * then run a command. The last tests add threads and a second connection to see how opening and
 * locking behave under contention.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "db/DbFixture.h"
#include "platform/engine/Errors.h"
#include "platform/engine/PlatformLog.h"

using ::testing::HasSubstr;

namespace {
// SQLite hands out a connection's prepared statements one after another: a null argument asks for
// the first, and null comes back after the last. A finalized statement is no longer among them, so
// a count above the expected one means a leak.
int OpenStatements() {
    auto conn = Database::GetConnection();
    int n = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(conn->Handle(), nullptr); s; s = sqlite3_next_stmt(conn->Handle(), s)) ++n;
    return n;
}
}  // namespace

TEST_F(DbTest, FirstCommandOpensTheFileOnceThenOnlyExecutes) {
    EXPECT_EQ(Database::LastInsertId(), 0);
    EXPECT_EQ(Database::ExecuteScalar("SELECT 1").AsInt(), 1);
    EXPECT_EQ(Database::ExecuteScalar("SELECT 2").AsInt(), 2);
    EXPECT_TRUE(std::filesystem::exists(dbFile));
    EXPECT_EQ(CountLines("[Database] Opening Connection - "), 1);
    EXPECT_THAT(log, ::testing::Contains("[Database] Opening Connection - " + dbFile.string()));
    EXPECT_THAT(log, ::testing::Contains("[Database] Executing \nSELECT 2"));
    EXPECT_EQ(CountLines("[Database] Executing \n"), 2);
}

TEST_F(DbTest, TheSharedConnectionFollowsTheWritableFolder) {
    Database::ExecuteNonQuery("CREATE TABLE t (x INTEGER)");
    TempFolder other;
    const auto otherData = other.UseAsWritable();
    // Nothing closes the connection by hand here: the change of folder alone must make the next
    // command use the other file. A connection still open on the old one would find t.
    EXPECT_FALSE(Database::CheckIfTableExists("t")) << "the new folder's database is a fresh one";
    EXPECT_TRUE(std::filesystem::exists(otherData / "TallyhopDB.db"));
    engine::DataFolders::SetWritable(data);
    EXPECT_TRUE(Database::CheckIfTableExists("t")) << "back in the first folder, its table is there";
}

TEST_F(DbTest, ChangeCountsAndRecordOperations) {
    Database::ExecuteNonQuery("CREATE TABLE t (id INTEGER, name TEXT)");
    EXPECT_EQ(Database::ExecuteNonQuery("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (2, 'c')"), 3);
    // id is not a primary key and so is separate from SQLite's rowid: the ids are 1, 2, 2, but the
    // third row has rowid 3.
    EXPECT_EQ(Database::LastInsertId(), 3);
    EXPECT_EQ(Database::ExecuteNonQuery("UPDATE t SET name = name || '!'"), 3);
    // SQLite's own change counter still stands at 3 from the UPDATE, so the 0 cannot simply be
    // read from it.
    EXPECT_EQ(Database::ExecuteNonQuery("SELECT * FROM t"), 0);  // a row came back

    // True means that exactly one row changed, not that the statement ran. With id 2 both rows get
    // the new name and the answer is false; DeleteRecord below likewise removes both and returns
    // false, which is how the final count reaches 0.
    EXPECT_TRUE(Database::UpdateRecord("t", "name", DbValue("z"), 1));
    EXPECT_FALSE(Database::UpdateRecord("t", "name", DbValue("z"), 2));  // two rows changed
    EXPECT_FALSE(Database::UpdateRecord("t", "name", DbValue("z"), 9));  // none
    EXPECT_EQ(Database::GetRecordById("t", 1, [](const ResultTable& r) { return r.Rows()[0]["name"].AsText(); }), "z");
    EXPECT_FALSE(Database::DeleteRecord("t", 2));
    EXPECT_TRUE(Database::DeleteRecord("t", 1));
    EXPECT_FALSE(Database::DeleteRecord("t", 1));
    EXPECT_EQ(Database::GetReocrdCount("t"), 0);
}

TEST_F(DbTest, EmptyResults) {
    Database::ExecuteNonQuery("CREATE TABLE e (id INTEGER)");
    EXPECT_TRUE(Database::ExecuteScalar("SELECT id FROM e").IsNull());
    EXPECT_EQ(Database::GetReocrdCount("e"), 0);
    const ResultTable all = Database::GetAllRecords("e");
    EXPECT_EQ(all.RowCount(), 0u);
    // A result without rows carries no column names either, although the table has a column.
    EXPECT_TRUE(all.Columns().empty());
    EXPECT_EQ(Database::ExecuteScalar("SELECT 'x'", [](const DbValue& v) { return v.ToString() + "!"; }), "x!");
}

TEST_F(DbTest, RowsReadIntegersAsTheirLow32Bits) {
    Database::ExecuteNonQuery("CREATE TABLE big (v INTEGER, r REAL, t TEXT, b BLOB, n INTEGER)");
    Database::ExecuteNonQuery("INSERT INTO big VALUES (5000000000, 2.5, 'txt', x'0102', NULL)");
    const ResultTable table = Database::GetAllRecords("big");
    const ResultRow& row = table.Rows().at(0);
    // 5000000000 - 4294967296 = 705032704: the upper half of the stored 64-bit value is dropped
    // without an error.
    EXPECT_EQ(row.Int(0), 705032704);
    EXPECT_EQ(row["r"].AsDouble(), 2.5);
    EXPECT_EQ(row["t"].AsText(), "txt");
    EXPECT_EQ(row["b"].AsBlob(), (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(row["n"].IsNull());
    EXPECT_EQ(table.Columns(), (std::vector<std::string>{"v", "r", "t", "b", "n"}));
    EXPECT_THROW(row[5], engine::IndexOutOfRangeError);
    EXPECT_THROW(row["missing"], engine::KeyNotFoundError);
}

TEST_F(DbTest, ScriptStopsAtTheFailingStatementWithoutAnError) {
    int changes = -1;
    EXPECT_NO_THROW(changes = Database::ExecuteScript(
                        "CREATE TABLE s1 (v); INSERT INTO s1 VALUES (1), (2); INSERT INTO nowhere VALUES (1); "
                        "CREATE TABLE s3 (v)"));
    // The two inserted rows are counted and stay, since the failing third statement undoes nothing
    // before it; the fourth is not reached.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(Database::CheckIfTableExists("s1"));
    EXPECT_FALSE(Database::CheckIfTableExists("s3"));
    EXPECT_EQ(CountLines("QUERYCREATE TABLE s1"), 1);
}

TEST_F(DbTest, FailuresCarrySqliteMessageAndLeaveTheConnectionUsable) {
    try {
        // A missing table is noticed while the statement is prepared, the duplicate key below when
        // it is stepped. Both ways must raise DatabaseError and release the statement.
        Database::ExecuteReader("SELECT * FROM missing_table");
        FAIL() << "no error";
    } catch (const engine::DatabaseError& e) {
        EXPECT_THAT(e.what(), HasSubstr("no such table: missing_table"));
    }
    Database::ExecuteNonQuery("CREATE TABLE u (id INTEGER PRIMARY KEY)");
    Database::ExecuteNonQuery("INSERT INTO u VALUES (1)");
    EXPECT_THROW(Database::ExecuteNonQuery("INSERT INTO u VALUES (1)"), engine::DatabaseError);  // step fails
    EXPECT_EQ(Database::GetReocrdCount("u"), 1);
    EXPECT_EQ(OpenStatements(), 0);  // every statement finalized, failing ones too

    DbCommand own = Database::GetCommand("SELECT 1");
    EXPECT_EQ(Database::ExecuteScalar(own).AsInt(), 1);
    EXPECT_EQ(OpenStatements(), 1);  // a caller's command lives until the caller releases it
}

TEST_F(DbTest, ValuesAreBoundNeverSpliced) {
    Database::ExecuteNonQuery("CREATE TABLE p (id INTEGER, name TEXT, rank INTEGER)");
    Database::ExecuteNonQuery("INSERT INTO p VALUES (1, 'ann', 2), (2, 'bob', 1), (3, 'ann', 1)");
    auto names = [](const ResultTable& t) {
        std::vector<int> ids;
        for (const auto& r : t.Rows()) ids.push_back(r.Int(0));
        return ids;
    };
    // Spliced between quotes, this text would make the condition true for every row and return
    // three ids. Bound, it is just a name that no row has.
    EXPECT_EQ(Database::GetRecordBy("p", "name", DbValue("x' OR '1'='1"), names), std::vector<int>{});
    // The rows named ann are id 1 with rank 2 and id 3 with rank 1, so ascending rank gives 3, 1.
    // The direction may be written in capitals or small letters.
    EXPECT_EQ(Database::GetOrderedRecordBy("p", "name", DbValue("ann"), "rank", "ASC", names), (std::vector<int>{3, 1}));
    EXPECT_EQ(Database::GetOrderedRecordBy("p", "name", DbValue("ann"), "rank", "desc", names), (std::vector<int>{1, 3}));
    EXPECT_TRUE(Database::UpdateRecord("p", "name", DbValue("o'hara"), 2));
    EXPECT_EQ(Database::GetRecordById("p", 2, [](const ResultTable& t) { return t.Rows()[0][1].AsText(); }), "o'hara");
    // SQLite cannot bind a table name or a sort direction as a value, so these are checked instead
    // and a bad one raises ArgumentError. The count of 3 below shows that neither DROP ran.
    EXPECT_THROW(Database::GetOrderedRecordBy("p", "name", DbValue("ann"), "rank", "ASC; DROP TABLE p", names),
                 engine::ArgumentError);
    EXPECT_THROW(Database::GetAllRecords("p; DROP TABLE p"), engine::ArgumentError);
    EXPECT_EQ(Database::GetReocrdCount("p"), 3);
}

TEST_F(DbTest, DeleteRemovesTheFileAndTheNextCommandStartsAnEmptyOne) {
    EXPECT_NO_THROW(Database::Delete());  // no file, no connection
    Database::ExecuteNonQuery("CREATE TABLE d (v)");
    Database::Delete();
    EXPECT_FALSE(std::filesystem::exists(dbFile));
    // This check is itself a command, so it opens a new, empty file, which is why the file exists
    // again on the next line.
    EXPECT_FALSE(Database::CheckIfTableExists("d"));
    EXPECT_TRUE(std::filesystem::exists(dbFile));
    EXPECT_EQ(CountLines("[Database] Opening Connection - "), 2);
}

TEST_F(DbTest, AFailedOpenNamesThePathAndIsTriedAgain) {
    // With a plain file where the folder should be, no database can be created below it, even by a
    // user with full rights.
    std::filesystem::remove_all(data);
    tmp.Write("data", "a file where the data folder should be");
    try {
        Database::ExecuteScalar("SELECT 1");
        FAIL() << "no error";
    } catch (const engine::IOError& e) {
        EXPECT_THAT(e.what(), HasSubstr(dbFile.string()));
    }
    EXPECT_FALSE(Database::GetConnection()->IsOpen());
    std::filesystem::remove(data);
    std::filesystem::create_directories(data);
    EXPECT_EQ(Database::ExecuteScalar("SELECT 7").AsInt(), 7);
}

// Whatever damaged file stands at the database's place, the first command runs on a sound
// database and the old content is kept aside under the next free numbered name.
TEST_F(DbTest, WhatCannotBeOpenedAsADatabaseIsKeptAsideAndAFreshOneStarts) {
    const std::string junk(4096, 'j');
    // Occupies the plain name, so the cases below have to move on to .damaged.1 and .damaged.2,
    // which also makes their order matter.
    tmp.Write("data/TallyhopDB.db.damaged", "an earlier damage");
    struct Case {
        const char* name;
        std::function<void()> make;
        std::filesystem::path aside;
    };
    const Case cases[] = {
        {"garbage", [&] { tmp.Write("data/TallyhopDB.db", junk); }, dbFile.string() + ".damaged.1"},
        {"cut short",
         [&] {
             // The first half keeps the file's header but lacks pages that the header counts.
             std::string head = TempFolder::Read(builtImage);
             tmp.Write("data/TallyhopDB.db", head.substr(0, head.size() / 2));
         },
         dbFile.string() + ".damaged.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Database::Close();
        c.make();
        engine::PlatformLog::Clear();
        EXPECT_EQ(Database::ExecuteScalar("SELECT 1").AsInt(), 1);
        EXPECT_TRUE(std::filesystem::exists(c.aside));
        EXPECT_THAT(engine::PlatformLog::Lines(), testing::Contains(testing::AllOf(
                                                      HasSubstr("is damaged"), HasSubstr(c.aside.string()))));
        EXPECT_TRUE(Database::MigrateSchemaToLatest());
        EXPECT_TRUE(Database::CheckIfTableExists("tSettings"));
    }
    EXPECT_EQ(TempFolder::Read(dbFile.string() + ".damaged"), "an earlier damage");
    EXPECT_EQ(TempFolder::Read(dbFile.string() + ".damaged.1"), junk);
}

// A page scrambled in the middle passes the header and size but not the check at open: the file
// is kept aside, and every row still readable is in the fresh database.
TEST_F(DbTest, AScrambledPageIsFoundAtOpenAndTheReadableRowsAreKept) {
    constexpr int kRows = 3000;
    Database::ExecuteNonQuery("CREATE TABLE progress (id INTEGER PRIMARY KEY, level TEXT, stars INTEGER)");
    // stars follows from id, so a row that came through altered can be told from a sound one: row
    // 7 must have 7 % 4 = 3 stars.
    Database::ExecuteNonQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(kRows) + ") INSERT INTO progress SELECT i, 'level ' || i, i % 4 FROM n");
    Database::Close();
    const std::string scrambled = ScrambleMiddlePage(TempFolder::Read(dbFile));
    tmp.Write("data/TallyhopDB.db", scrambled);

    engine::PlatformLog::Clear();
    // This is the first command after the close, so opening, checking, salvaging and counting
    // happen within this one call.
    const int kept = Database::GetReocrdCount("progress");
    EXPECT_GT(kept, kRows / 2);
    EXPECT_LT(kept, kRows) << "the scrambled page held rows";
    EXPECT_EQ(Database::ExecuteScalar("SELECT count(*) FROM progress WHERE stars <> id % 4").AsInt(), 0);
    EXPECT_EQ(TempFolder::Read(dbFile.string() + ".damaged"), scrambled);
    EXPECT_THAT(engine::PlatformLog::Lines(),
                testing::Contains(testing::AllOf(HasSubstr("is damaged"), HasSubstr(std::to_string(kept) + " rows"))));
    EXPECT_EQ(Database::GetConnection()->Damage(true), std::nullopt);
}

// Two threads running the first command together open one connection between them.
TEST_F(DbTest, TheFirstCommandOnManyThreadsOpensOneConnection) {
    std::atomic<int> opens = 0;
    Util::SetLogObserver([&](const std::string& line) {
        if (line.rfind("[Database] Opening Connection - ", 0) == 0) ++opens;
    });
    // A race depends on timing, so it is tried 50 times, each from a closed connection with the
    // counter back at 0.
    for (int trial = 0; trial < 50; ++trial) {
        Database::Close();
        opens = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) threads.emplace_back([] { Database::ExecuteScalar("SELECT 1"); });
        // The threads are joined before the assertion because a failing ASSERT leaves the
        // function, and destroying a thread that is still joinable ends the program.
        for (auto& t : threads) t.join();
        ASSERT_EQ(opens, 1) << "trial " << trial;
    }
}

// A second connection to the file (another thread, a tool) that holds the write lock for a
// moment makes a command wait for it instead of failing at once.
TEST_F(DbTest, ACommandWaitsForAnotherConnectionsWriteLock) {
    Database::ExecuteNonQuery("CREATE TABLE w (v INTEGER)");
    DbConnection other(dbFile.string());
    other.Open();
    ASSERT_EQ(sqlite3_exec(other.Handle(), "BEGIN IMMEDIATE; INSERT INTO w VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    // The commit has to come from another thread, because this one is held up inside the command
    // below. A command that did not wait would fail on the locked database well before the 300 ms
    // are over.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other.Handle(), "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_NO_THROW(Database::ExecuteNonQuery("INSERT INTO w VALUES (2)"));
    release.join();
    EXPECT_EQ(Database::GetReocrdCount("w"), 2);
}
