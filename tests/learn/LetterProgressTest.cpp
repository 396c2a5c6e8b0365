/*
 * Checks how stars earned on one letter open the next, for capitals and small letters as two
 * separate worlds. Progress is written through LetterProgress and read back three ways: through
 * its own queries, through the level table in the database, and through the can-show flags of the
 * alphabet catalogues. Relaunch closes the database and restarts the stores, so what is read after
 * it comes from the disk.
 */
#include <gtest/gtest.h>

#include "db/DataBaseModel.h"
#include "learn/LearnFixture.h"
#include "learn/LetterProgress.h"

namespace {
class Progress : public LearnFixture {
protected:
    static constexpr int kCaps = LetterProgress::WORLD_CAPITALS;
    static constexpr int kSmall = LetterProgress::WORLD_SMALL;
    void SetUp() override {
        LearnFixture::SetUp();
        // Both worlds need their 26 rows before a test records or asks anything.
        for (int world : {kCaps, kSmall}) LetterProgress::EnsureLevels(world, 26);
    }
    // Counts rows directly in the table, so a duplicate or surplus row shows up even when the
    // queries by letter still answer correctly.
    static int Rows(int world) {
        return Database::ExecuteScalar("SELECT count(*) FROM tLevelLock WHERE nQuizTypeId = " + std::to_string(world))
            .AsInt();
    }
};
}  // namespace

TEST_F(Progress, OnlyTheFirstLetterIsOpenOnAFreshInstall) {
    EXPECT_EQ(Rows(kCaps), 26);
    EXPECT_EQ(Rows(kSmall), 26);
    EXPECT_EQ(Rows(1), 21) << "the other worlds keep their rows";
    for (int world : {kCaps, kSmall}) {
        EXPECT_TRUE(LetterProgress::IsOpen(world, 0));
        for (int i = 1; i < 26; ++i) EXPECT_FALSE(LetterProgress::IsOpen(world, i)) << i;
        EXPECT_EQ(LetterProgress::Stars(world, 0), 0);
    }
    // The model counts levels from 1 while LetterProgress counts letters from 0, so level 1 is
    // letter 0 and level 2 is letter 1.
    EXPECT_TRUE(DataBaseModel::getInstance().isLevelUnLockedForLevel(1, kCaps, 1));
    EXPECT_FALSE(DataBaseModel::getInstance().isLevelUnLockedForLevel(2, kCaps, 1));
}

TEST_F(Progress, AStarOpensTheNextLetterStarsOnlyRiseAndLastAfterARelaunch) {
    // The arguments are the world, the letter's index, the stars of the round and the size of the
    // set.
    LetterProgress::Record(kCaps, 0, 0, 26);
    EXPECT_FALSE(LetterProgress::IsOpen(kCaps, 1)) << "a round without a star opens nothing";
    LetterProgress::Record(kCaps, 0, 1, 26);
    EXPECT_TRUE(LetterProgress::IsOpen(kCaps, 1));
    EXPECT_FALSE(LetterProgress::IsOpen(kCaps, 2));
    EXPECT_TRUE(DataBaseModel::getInstance().isLevelUnLockedForLevel(2, kCaps, 1));
    LetterProgress::Record(kCaps, 0, 3, 26);
    // Two stars after three must leave the three standing.
    LetterProgress::Record(kCaps, 0, 2, 26);
    EXPECT_EQ(LetterProgress::Stars(kCaps, 0), 3);
    EXPECT_FALSE(LetterProgress::IsOpen(kSmall, 1)) << "each letter set is a world of its own";
    EXPECT_EQ(LetterProgress::Stars(kSmall, 0), 0);

    LetterProgress::Record(kCaps, 25, 2, 26);  // the last letter opens nothing beyond the set
    EXPECT_EQ(Rows(kCaps), 26);

    Relaunch();
    // The rows already exist here, so this call must neither reset the stars nor add to the 26
    // rows.
    LetterProgress::EnsureLevels(kCaps, 26);  // as the screen does when it opens again
    EXPECT_EQ(LetterProgress::Stars(kCaps, 0), 3);
    EXPECT_EQ(LetterProgress::Stars(kCaps, 25), 2);
    EXPECT_TRUE(LetterProgress::IsOpen(kCaps, 1));
    EXPECT_EQ(Rows(kCaps), 26);
}

TEST_F(Progress, CapitalCanShowFlagsFollowTheOpening) {
    // Brings the flags in line with the fresh state, where only A is open. The later Record calls
    // are expected to update them without another sync.
    LetterProgress::SyncCanShowFlags();
    EXPECT_TRUE(WriteAlphabetManager::GetWriteAlphabetById("A")->IsCanShow());
    EXPECT_FALSE(WriteAlphabetManager::GetWriteAlphabetById("B")->IsCanShow());
    EXPECT_FALSE(ReadAlphabetManager::GetReadAlphabetById("B")->IsCanShow()) << "one flag per id";
    LetterProgress::Record(kSmall, 0, 3, 26);
    EXPECT_FALSE(WriteAlphabetManager::GetWriteAlphabetById("B")->IsCanShow()) << "small letters keep no flag";
    LetterProgress::Record(kCaps, 0, 1, 26);
    EXPECT_TRUE(WriteAlphabetManager::GetWriteAlphabetById("B")->IsCanShow());
    Relaunch();
    EXPECT_TRUE(WriteAlphabetManager::GetWriteAlphabetById("B")->IsCanShow());
    EXPECT_FALSE(WriteAlphabetManager::GetWriteAlphabetById("C")->IsCanShow());
    // A and B are the two letters open by now, B through the star recorded on A.
    EXPECT_EQ(WriteAlphabetManager::GetListWriteReadAlphabetsCanShow().size(), 2u);
}
