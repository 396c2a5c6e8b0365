/*
 * Checks the level progress and question statistics that DataBaseModel keeps in the database. Each
 * test starts from a freshly migrated file, changes rows through the model or by direct SQL, and
 * looks at the result from the other side. The model object is one shared instance, while the rows
 * are new for each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "db/DataBaseModel.h"
#include "db/DbFixture.h"

namespace {
using Level = std::tuple<int, int, int>;  // world, level, difficulty

std::set<Level> Unlocked() {
    return Database::ExecuteReader(
        "SELECT nQuizTypeId, ixLevelId, nDifficultyLevel FROM tLevelLock WHERE isUnLocked = 1",
        [](const ResultTable& t) {
            std::set<Level> out;
            for (const auto& r : t.Rows()) out.insert({r.Int(0), r.Int(1), r.Int(2)});
            return out;
        });
}

// Worlds 1 to 4 open with the first level at difficulty 1 only, worlds 5 to 7 at all three
// difficulties: 4 + 9 = 13 entries.
std::set<Level> FirstLevels() {
    std::set<Level> out;
    for (int w = 1; w <= 4; ++w) out.insert({w, 1, 1});
    for (int w = 5; w <= 7; ++w)
        for (int d = 1; d <= 3; ++d) out.insert({w, 1, d});
    return out;
}
}  // namespace

class LevelStore : public DbTest {
protected:
    // The base SetUp must come first, because it closes the previous connection and switches to
    // this test's folder; a migration before it would go to another database. If the migration
    // fails, the ASSERT keeps the test body from running on a half-made schema.
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(Database::MigrateSchemaToLatest());
    }
    DataBaseModel& m = DataBaseModel::getInstance();
};

TEST_F(LevelStore, NewDatabaseAndResetUnlockExactlyTheFirstLevels) {
    EXPECT_EQ(Unlocked(), FirstLevels());
    m.UnlockAllLevels();
    EXPECT_EQ(Unlocked().size(), 147u);
    // Every column that the reset has to restore is made dirty first, otherwise the count below
    // would pass even if the reset left that column alone.
    Database::ExecuteNonQuery("UPDATE tLevelLock SET nStars = 3, nAttempts = 2, isCompleted = 1, dUnlockDateTime = 'x'");

    m.resetLevelProgress();
    EXPECT_EQ(Unlocked(), FirstLevels());
    EXPECT_EQ(Database::ExecuteScalar("SELECT count(*) FROM tLevelLock WHERE nStars = 0 AND nAttempts = 0 AND "
                                      "isCompleted = 0 AND dUnlockDateTime = '0'")
                  .AsInt(),
              147);
}

TEST_F(LevelStore, UnlockCompleteAndStars) {
    // The arguments are level, world, difficulty, so this is level 2 of world 1, as the SQL below
    // confirms. unLockNextLevel opens the very level it is given, not the one after it.
    EXPECT_FALSE(m.isLevelUnLockedForLevel(2, 1, 1));
    m.unLockNextLevel(2, 1, 1);
    EXPECT_TRUE(m.isLevelUnLockedForLevel(2, 1, 1));
    EXPECT_FALSE(m.isLevelUnLockedForLevel(1, 99, 1));  // no such level

    EXPECT_EQ(m.getStarsForLevel(2, 1, 1), -1);  // not completed
    // The 4 is written behind the model's back on a level not yet completed. The model still reads
    // it as -1, so the 0 that follows replaces it; a comparison with the stored 4 would have kept
    // the 4.
    Database::ExecuteNonQuery("UPDATE tLevelLock SET nStars = 4 WHERE nQuizTypeId = 1 AND ixLevelId = 2 AND nDifficultyLevel = 1");
    m.setStarsForLevel(0, 2, 1, 1);  // -1 < 0, so 0 is written
    m.setCompletedlevel(2, 1, 1);
    EXPECT_EQ(m.getStarsForLevel(2, 1, 1), 0);

    m.setStarsForLevel(3, 2, 1, 1);
    m.setStarsForLevel(2, 2, 1, 1);  // stars never fall on a completed level
    EXPECT_EQ(m.getStarsForLevel(2, 1, 1), 3);
}

TEST_F(LevelStore, CompletionAndProgress) {
    EXPECT_TRUE(m.isEasyLevelComplete(42));  // no rows: 0 of 0
    EXPECT_FALSE(m.isEasyLevelComplete(1));
    // Completes difficulty 1 of world 1 only, which is 7 of its 21 rows.
    Database::ExecuteNonQuery("UPDATE tLevelLock SET isCompleted = 1 WHERE nQuizTypeId = 1 AND nDifficultyLevel = 1");
    EXPECT_TRUE(m.isEasyLevelComplete(1));
    EXPECT_FALSE(m.isMediumLevelComplete(1));
    EXPECT_FALSE(m.isWorldCompleteForWorldId(1));
    EXPECT_FLOAT_EQ(m.getProgressForWorld(1), 7.0f / 21.0f);
    Database::ExecuteNonQuery("UPDATE tLevelLock SET isCompleted = 1 WHERE nQuizTypeId = 1");
    EXPECT_TRUE(m.isMediumLevelComplete(1));
    EXPECT_TRUE(m.isWorldCompleteForWorldId(1));

    // World 9 is not part of the schema, so these four rows are all it has, and one completed row
    // gives 1 / 4.
    Database::ExecuteNonQuery("INSERT INTO tLevelLock (nQuizTypeId, ixLevelId, nDifficultyLevel, isCompleted) VALUES "
                              "(9, 1, 1, 1), (9, 2, 1, 0), (9, 3, 1, 0), (9, 4, 1, 0)");
    EXPECT_FLOAT_EQ(m.getProgressForWorld(9), 0.25f);
    EXPECT_TRUE(std::isnan(m.getProgressForWorld(42)));  // 0 / 0
}

TEST_F(LevelStore, QuestionStatsAndLegacyCounters) {
    EXPECT_EQ(m.noOfCureGrumletForWorldId(1), 0);
    // Only the first two rows count for world 1: the third has status 0 and the fourth belongs to
    // world 2.
    Database::ExecuteNonQuery("INSERT INTO tQuestionStats (nQuizTypeId, nAnswerStatus) VALUES (1, 1), (1, 1), (1, 0), (2, 1)");
    EXPECT_EQ(m.noOfCureGrumletForWorldId(1), 2);
    m.resetQuestionStats("player");
    EXPECT_EQ(Database::GetReocrdCount("tQuestionStats"), 0);

    // UPDATE adds no rows, so this relies on the migration having put a row in both counter
    // tables.
    Database::ExecuteNonQuery("UPDATE tPebblefold SET nTotalCount = 5, nCorrectCount = 4");
    Database::ExecuteNonQuery("UPDATE tDotsprint SET nTotalCount = 6, nCorrectCount = 1");
    m.resetCountFromPebblefold("player");
    m.resetCountFromDotsprint("player");
    EXPECT_EQ(Database::ExecuteScalar("SELECT nTotalCount + nCorrectCount FROM tPebblefold").AsInt(), 0);
    EXPECT_EQ(Database::ExecuteScalar("SELECT nTotalCount + nCorrectCount FROM tDotsprint").AsInt(), 0);

    // The drop comes last because the checks above need the table. Without it, reading answers 0
    // but resetting throws.
    Database::ExecuteNonQuery("DROP TABLE tQuestionStats");
    EXPECT_EQ(m.noOfCureGrumletForWorldId(1), 0);  // a missing table counts as none
    EXPECT_THROW(m.resetQuestionStats("player"), engine::DatabaseError);
}
