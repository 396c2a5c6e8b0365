/*
 * Checks how progress through the letters is kept in the tLevelLock table and read back. A round
 * is stored through LetterProgress::Record, and its effect is then read through LetterProgress,
 * through DataBaseModel and through the can-show flags of the alphabet managers. EnsureLevels has
 * to make a world's rows before its letters are used. The second fixture builds a database by hand
 * with duplicate and ill-typed rows, which the schema migration must fold before EnsureLevels
 * fills the gaps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "db/DataBaseModel.h"
#include "db/RowCheck.h"
#include "learn/LearnFixture.h"
#include "learn/LetterProgress.h"
#include "platform/engine/PlatformLog.h"

namespace {
class Progress : public LearnFixture {
protected:
    static constexpr int kCaps = LetterProgress::WORLD_CAPITALS;
    static constexpr int kSmall = LetterProgress::WORLD_SMALL;
    void SetUp() override {
        LearnFixture::SetUp();
        for (int world : {kCaps, kSmall}) LetterProgress::EnsureLevels(world, 26);
    }
    static int Rows(int world) {
        return Database::ExecuteScalar("SELECT count(*) FROM tLevelLock WHERE nQuizTypeId = " + std::to_string(world))
            .AsInt();
    }
};
}  // namespace

TEST_F(Progress, OnlyTheFirstLetterIsOpenOnAFreshInstall) {
    EXPECT_EQ(Rows(kCaps), 26);
    EXPECT_EQ(Rows(kSmall), 26);
    // World 1 belongs to another part of the level table. Making the 52 letter rows must neither
    // add to its 21 rows nor take from them.
    EXPECT_EQ(Rows(1), 21) << "the other worlds keep their rows";
    for (int world : {kCaps, kSmall}) {
        EXPECT_TRUE(LetterProgress::IsOpen(world, 0));
        for (int i = 1; i < 26; ++i) EXPECT_FALSE(LetterProgress::IsOpen(world, i)) << i;
        EXPECT_EQ(LetterProgress::Stars(world, 0), 0);
    }
    // LetterProgress counts letters from 0 while the table counts levels from 1, so level 1 here
    // is letter 0 and level 2 is letter 1. The arguments are level, world and difficulty.
    EXPECT_TRUE(DataBaseModel::getInstance().isLevelUnLockedForLevel(1, kCaps, 1));
    EXPECT_FALSE(DataBaseModel::getInstance().isLevelUnLockedForLevel(2, kCaps, 1));
}

TEST_F(Progress, AStarOpensTheNextLetterStarsOnlyRiseAndLastAfterARelaunch) {
    // Record takes the world, the letter's index, the stars earned and the number of letters in
    // the set.
    LetterProgress::Record(kCaps, 0, 0, 26);
    EXPECT_FALSE(LetterProgress::IsOpen(kCaps, 1)) << "a round without a star opens nothing";
    LetterProgress::Record(kCaps, 0, 1, 26);
    EXPECT_TRUE(LetterProgress::IsOpen(kCaps, 1));
    EXPECT_FALSE(LetterProgress::IsOpen(kCaps, 2));
    EXPECT_TRUE(DataBaseModel::getInstance().isLevelUnLockedForLevel(2, kCaps, 1));
    // Three stars followed by two must read as three: a weaker later round may not lower the best
    // result.
    LetterProgress::Record(kCaps, 0, 3, 26);
    LetterProgress::Record(kCaps, 0, 2, 26);
    EXPECT_EQ(LetterProgress::Stars(kCaps, 0), 3);
    EXPECT_FALSE(LetterProgress::IsOpen(kSmall, 1)) << "each letter set is a world of its own";
    EXPECT_EQ(LetterProgress::Stars(kSmall, 0), 0);

    LetterProgress::Record(kCaps, 25, 2, 26);  // the last letter opens nothing beyond the set
    EXPECT_EQ(Rows(kCaps), 26);

    Relaunch();
    LetterProgress::EnsureLevels(kCaps, 26);  // as the screen does when it opens again
    EXPECT_EQ(LetterProgress::Stars(kCaps, 0), 3);
    EXPECT_EQ(LetterProgress::Stars(kCaps, 25), 2);
    EXPECT_TRUE(LetterProgress::IsOpen(kCaps, 1));
    EXPECT_EQ(Rows(kCaps), 26);
}

TEST_F(Progress, CapitalCanShowFlagsFollowTheOpening) {
    LetterProgress::SyncCanShowFlags();
    EXPECT_TRUE(WriteAlphabetManager::GetWriteAlphabetById("A")->IsCanShow());
    EXPECT_FALSE(WriteAlphabetManager::GetWriteAlphabetById("B")->IsCanShow());
    EXPECT_FALSE(ReadAlphabetManager::GetReadAlphabetById("B")->IsCanShow()) << "one flag per id";
    // Three stars for the first small letter open the second small one, yet the flag of B stays
    // off, because the flags follow the capitals alone.
    LetterProgress::Record(kSmall, 0, 3, 26);
    EXPECT_FALSE(WriteAlphabetManager::GetWriteAlphabetById("B")->IsCanShow()) << "small letters keep no flag";
    LetterProgress::Record(kCaps, 0, 1, 26);
    EXPECT_TRUE(WriteAlphabetManager::GetWriteAlphabetById("B")->IsCanShow());
    Relaunch();
    EXPECT_TRUE(WriteAlphabetManager::GetWriteAlphabetById("B")->IsCanShow());
    EXPECT_FALSE(WriteAlphabetManager::GetWriteAlphabetById("C")->IsCanShow());
    // The two are A, open from the start, and B, opened by the star just recorded. The relaunch in
    // between means the flag of B was set again from stored progress.
    EXPECT_EQ(WriteAlphabetManager::GetListWriteReadAlphabetsCanShow().size(), 2u);
}

namespace {
// A database made elsewhere: its level table has no unique constraint, two columns have no type
// (so they keep text as text), and the letters' rows are there twice or three times with
// different progress.
class ForeignLevelTable : public CatalogueFixture {
protected:
    void SetUp() override {
        // Database is reached through static calls, so its connection does not end with a fixture
        // object. It is closed before the hand-made tables are created and again in TearDown,
        // which keeps them out of other tests.
        Database::Close();
        CatalogueFixture::SetUp();
        // Eight rows are seeded for three letters: three for capital A, three for capital B and
        // two for small a. The numbers 8 and 9 in the rows are the worlds of the capitals and the
        // small letters.
        Database::ExecuteScript(
            "CREATE TABLE tSettings ('key' VARCHAR NOT NULL, 'value' VARCHAR NOT NULL);"
            "INSERT INTO tSettings VALUES ('DB_VER', '1.0');"
            "CREATE TABLE tLevelLock (id INTEGER PRIMARY KEY AUTOINCREMENT, nQuizTypeId INTEGER, ixLevelId INTEGER,"
            " nDifficultyLevel INTEGER, isUnLocked DEFAULT 0, isCompleted INTEGER DEFAULT 0,"
            " nStars DEFAULT 0, nAttempts INTEGER DEFAULT 0, dUnlockDateTime VARCHAR DEFAULT '0');"
            // Capital A: 1 star, then 3, then a value of the wrong type that must not win.
            "INSERT INTO tLevelLock (nQuizTypeId, ixLevelId, nDifficultyLevel, isUnLocked, isCompleted, nStars)"
            " VALUES (8, 1, 1, 1, 1, 1), (8, 1, 1, 1, 1, 3), (8, 1, 1, 1, 1, 'three'),"
            // Capital B: unlocked in only one of its three rows.
            " (8, 2, 1, 0, 0, 0), (8, 2, 1, 1, 0, 0), (8, 2, 1, 0, 0, 0),"
            // Small a: 2 stars in the later row.
            " (9, 1, 1, 1, 0, 0), (9, 1, 1, 1, 1, 2);");
    }
    void TearDown() override {
        Database::Close();
        CatalogueFixture::TearDown();
    }
    static int Rows(int world) {
        return Database::ExecuteScalar("SELECT count(*) FROM tLevelLock WHERE nQuizTypeId = " + std::to_string(world))
            .AsInt();
    }
};
}  // namespace

TEST_F(ForeignLevelTable, DuplicatesFoldIntoTheBestRowAndVisitsAddNone) {
    // The migration must run first. It folds the six capital rows, which cover levels 1 and 2,
    // into two, and the first visit then adds the other 24 to make 26. The two small rows become
    // one, and 25 are added. The later visits find each level present and add nothing.
    ASSERT_TRUE(Database::MigrateSchemaToLatest());
    for (int visit = 0; visit < 3; ++visit)
        for (int world : {LetterProgress::WORLD_CAPITALS, LetterProgress::WORLD_SMALL})
            LetterProgress::EnsureLevels(world, 26);
    EXPECT_EQ(Rows(LetterProgress::WORLD_CAPITALS), 26);
    EXPECT_EQ(Rows(LetterProgress::WORLD_SMALL), 26);
    // SQLite orders text above numbers, so a plain maximum over 1, 3 and 'three' would pick the
    // text. The fold has to compare just the values that are valid star counts, which leaves 3.
    EXPECT_EQ(LetterProgress::Stars(LetterProgress::WORLD_CAPITALS, 0), 3);
    // The unlock flags of the three rows were 0, 1 and 0. One unlocked duplicate is enough to keep
    // the level open.
    EXPECT_TRUE(DataBaseModel::getInstance().isLevelUnLockedForLevel(2, LetterProgress::WORLD_CAPITALS, 1));
    EXPECT_EQ(LetterProgress::Stars(LetterProgress::WORLD_SMALL, 0), 2);
    EXPECT_FALSE(DataBaseModel::getInstance().isLevelUnLockedForLevel(3, LetterProgress::WORLD_CAPITALS, 1));

    // Run again (a repaired file runs every step): nothing changes, and the index holds.
    Database::ExecuteNonQuery("DELETE FROM tSettings");
    ASSERT_TRUE(Database::MigrateSchemaToLatest());
    EXPECT_EQ(Rows(LetterProgress::WORLD_CAPITALS), 26);
    EXPECT_EQ(LetterProgress::Stars(LetterProgress::WORLD_CAPITALS, 0), 3);
    EXPECT_ANY_THROW(Database::ExecuteNonQuery(
        "INSERT INTO tLevelLock (nQuizTypeId, ixLevelId, nDifficultyLevel) VALUES (8, 1, 1)"));
}

TEST_F(ForeignLevelTable, AValueOfTheWrongTypeOrOutOfRangeSkipsOnlyItsRow) {
    ASSERT_TRUE(Database::MigrateSchemaToLatest());
    constexpr int kCaps = LetterProgress::WORLD_CAPITALS;
    struct Case {
        const char* column;
        const char* value;  // SQL
        int stars;          // what capital B then reads as
        bool unlocked;      // whether capital B reads as unlocked
    };
    // Each case spoils one column of capital B. For stars, 4 and -1 are out of range and 2.5 is
    // not whole, while the text '2' and the real 2.0 both still count as 2. An unlock flag of 2 is
    // refused like text or NULL.
    const Case cases[] = {
        {"nStars", "'red'", 0, true},
        {"nStars", "x'0102'", 0, true},
        {"nStars", "NULL", 0, true},
        {"nStars", "2.5", 0, true},
        {"nStars", "4", 0, true},
        {"nStars", "-1", 0, true},
        {"nStars", "9223372036854775807", 0, true},
        {"nStars", "1e300", 0, true},
        {"nStars", "'2'", 2, true},
        {"nStars", "2.0", 2, true},
        {"isUnLocked", "'yes'", 1, false},
        {"isUnLocked", "2", 1, false},
        {"isUnLocked", "NULL", 1, false},
        {"isUnLocked", "x'01'", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.value);
        // The skip count and the log carry over from case to case, so both are cleared for the
        // counts below to belong to this case alone.
        RowCheck::ResetForTesting();
        engine::PlatformLog::Clear();
        // The last case left its bad value behind. Both columns go back to good values first, so
        // that the one set next is the sole difference.
        Database::ExecuteNonQuery(
            "UPDATE tLevelLock SET isUnLocked = 1, isCompleted = 1, nStars = 1 WHERE "
            "nQuizTypeId = 8 AND ixLevelId = 2");
        Database::ExecuteNonQuery(std::string("UPDATE tLevelLock SET ") + c.column + " = " + c.value +
                                  " WHERE nQuizTypeId = 8 AND ixLevelId = 2");
        // The row starts with one star and unlocked, so a reading of 0 stars or of locked means
        // that the value was refused. For '2' the case expects 2 and true, which makes bad false
        // and the expected skip count 0.
        const bool bad = c.stars == 0 || !c.unlocked;
        // Reading twice shows that a bad value is reported once, not at each read. It also spoils
        // just the readings that use its column: with isUnLocked at 'yes' the star still reads as
        // 1, and letter 2 is open because of that star.
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(LetterProgress::Stars(kCaps, 1), c.stars);
            EXPECT_EQ(LetterProgress::IsOpen(kCaps, 2), c.stars >= 1);
            EXPECT_EQ(DataBaseModel::getInstance().isLevelUnLockedForLevel(2, kCaps, 1), c.unlocked);
            EXPECT_EQ(LetterProgress::Stars(kCaps, 0), 3) << "the other rows still read";
            EXPECT_TRUE(LetterProgress::IsOpen(kCaps, 1));
        }
        EXPECT_EQ(RowCheck::Skipped(), bad ? 1 : 0);
        const auto lines = engine::PlatformLog::Lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    // A position of 0 means that the log line begins with this
                                    // text, so it must name the world, the level, the difficulty
                                    // and the spoiled column.
                                    return l.find(std::string("[Database] Skipped tLevelLock world 8 level 2 "
                                                              "difficulty 1 ") +
                                                  c.column) == 0;
                                }),
                  bad ? 1 : 0);
    }
    // A round that earns stars writes over a value that did not read.
    Database::ExecuteNonQuery("UPDATE tLevelLock SET nStars = 'red' WHERE nQuizTypeId = 8 AND ixLevelId = 2");
    LetterProgress::Record(kCaps, 1, 2, 26);
    EXPECT_EQ(LetterProgress::Stars(kCaps, 1), 2);
}
