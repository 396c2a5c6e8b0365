#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/DbFixture.h"
#include "platform/engine/Errors.h"

using ::testing::HasSubstr;

namespace {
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
    EXPECT_FALSE(Database::CheckIfTableExists("t")) << "the new folder's database is a fresh one";
    EXPECT_TRUE(std::filesystem::exists(otherData / "TallyhopDB.db"));
    engine::DataFolders::SetWritable(data);
    EXPECT_TRUE(Database::CheckIfTableExists("t")) << "back in the first folder, its table is there";
}

TEST_F(DbTest, ChangeCountsAndRecordOperations) {
    Database::ExecuteNonQuery("CREATE TABLE t (id INTEGER, name TEXT)");
    EXPECT_EQ(Database::ExecuteNonQuery("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (2, 'c')"), 3);
    EXPECT_EQ(Database::LastInsertId(), 3);
    EXPECT_EQ(Database::ExecuteNonQuery("UPDATE t SET name = name || '!'"), 3);
    EXPECT_EQ(Database::ExecuteNonQuery("SELECT * FROM t"), 0);  // a row came back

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
    EXPECT_TRUE(all.Columns().empty());
    EXPECT_EQ(Database::ExecuteScalar("SELECT 'x'", [](const DbValue& v) { return v.ToString() + "!"; }), "x!");
}

TEST_F(DbTest, RowsReadIntegersAsTheirLow32Bits) {
    Database::ExecuteNonQuery("CREATE TABLE big (v INTEGER, r REAL, t TEXT, b BLOB, n INTEGER)");
    Database::ExecuteNonQuery("INSERT INTO big VALUES (5000000000, 2.5, 'txt', x'0102', NULL)");
    const ResultTable table = Database::GetAllRecords("big");
    const ResultRow& row = table.Rows().at(0);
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
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(Database::CheckIfTableExists("s1"));
    EXPECT_FALSE(Database::CheckIfTableExists("s3"));
    EXPECT_EQ(CountLines("QUERYCREATE TABLE s1"), 1);
}

TEST_F(DbTest, FailuresCarrySqliteMessageAndLeaveTheConnectionUsable) {
    try {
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
    EXPECT_EQ(Database::GetRecordBy("p", "name", DbValue("x' OR '1'='1"), names), std::vector<int>{});
    EXPECT_EQ(Database::GetOrderedRecordBy("p", "name", DbValue("ann"), "rank", "ASC", names), (std::vector<int>{3, 1}));
    EXPECT_EQ(Database::GetOrderedRecordBy("p", "name", DbValue("ann"), "rank", "desc", names), (std::vector<int>{1, 3}));
    EXPECT_TRUE(Database::UpdateRecord("p", "name", DbValue("o'hara"), 2));
    EXPECT_EQ(Database::GetRecordById("p", 2, [](const ResultTable& t) { return t.Rows()[0][1].AsText(); }), "o'hara");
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
    EXPECT_FALSE(Database::CheckIfTableExists("d"));
    EXPECT_TRUE(std::filesystem::exists(dbFile));
    EXPECT_EQ(CountLines("[Database] Opening Connection - "), 2);
}

TEST_F(DbTest, AFailedOpenNamesThePathAndIsTriedAgain) {
    std::filesystem::create_directories(dbFile);  // a folder where the file should be
    try {
        Database::ExecuteScalar("SELECT 1");
        FAIL() << "no error";
    } catch (const engine::IOError& e) {
        EXPECT_THAT(e.what(), HasSubstr(dbFile.string()));
    }
    EXPECT_FALSE(Database::GetConnection()->IsOpen());
    std::filesystem::remove(dbFile);
    EXPECT_EQ(Database::ExecuteScalar("SELECT 7").AsInt(), 7);
}

TEST_F(DbTest, AFileThatIsNotADatabaseIsNamedAndNeverOverwritten) {
    const std::string junk(4096, 'j');
    tmp.Write("data/TallyhopDB.db", junk);
    try {
        Database::ExecuteScalar("SELECT count(*) FROM sqlite_master");
        FAIL() << "no error";
    } catch (const engine::DatabaseError& e) {
        EXPECT_THAT(e.what(), HasSubstr("not a database"));
        EXPECT_THAT(e.what(), HasSubstr(dbFile.string()));
    }
    // The migration cannot read a version, so it tries the script: that must fail loudly, not
    // pass for a migrated database, and must leave the file as it was.
    EXPECT_THROW(Database::MigrateSchemaToLatest(), engine::DatabaseError);
    EXPECT_EQ(TempFolder::Read(dbFile), junk);
}
