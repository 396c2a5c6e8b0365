/*
 * Keeps tracing stars in level rows and works out from them which letters are open. EnsureLevels
 * adds a world's rows and Record stores a round's result. IsOpen answers from the stars of the
 * letter before, not from the isUnLocked column.
 */
#include "learn/LetterProgress.h"

#include <algorithm>
#include <string>

#include "catalogue/WriteAlphabetManager.h"
#include "db/DataBaseModel.h"
#include "db/Database.h"

void LetterProgress::EnsureLevels(int world, int letters) {
    // The level rows of the letter worlds are the program's own numbers, never outside input.
    Database::ExecuteNonQuery(
        "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < " + std::to_string(letters) +
        ") INSERT OR IGNORE INTO tLevelLock (nQuizTypeId, ixLevelId, nDifficultyLevel, isUnLocked) SELECT " +
        std::to_string(world) + ", v, " + std::to_string(DIFFICULTY) + ", CASE WHEN v = 1 THEN 1 ELSE 0 END FROM n");
}

int LetterProgress::Stars(int world, int index) {
    return std::max(0, DataBaseModel::getInstance().getStarsForLevel(index + 1, world, DIFFICULTY));
}

void LetterProgress::Record(int world, int index, int stars, int letters) {
    if (stars <= 0) return;
    auto& model = DataBaseModel::getInstance();
    model.setCompletedlevel(index + 1, world, DIFFICULTY);
    model.setStarsForLevel(stars, index + 1, world, DIFFICULTY);
    // The letter's own level is index + 1, so the next one is index + 2: with 26 letters, index 0
    // unlocks level 2 and index 25 unlocks nothing.
    if (index + 1 < letters) model.unLockNextLevel(index + 2, world, DIFFICULTY);
    // Has to follow the star write, because IsOpen reads the stars back.
    if (world == WORLD_CAPITALS) SyncCanShowFlags();
}

bool LetterProgress::IsOpen(int world, int index) { return index == 0 || Stars(world, index - 1) >= 1; }

void LetterProgress::SyncCanShowFlags() {
    const auto letters = WriteAlphabetManager::AllItems();
    if (!letters) return;
    for (size_t i = 0; i < letters->size(); ++i) {
        const bool open = IsOpen(WORLD_CAPITALS, static_cast<int>(i));
        if ((*letters)[i]->IsCanShow() != open) (*letters)[i]->IsCanShow(open);
    }
}
