#include "learn/LetterProgress.h"

#include <algorithm>
#include <string>

#include "catalogue/WriteAlphabetManager.h"
#include "db/DataBaseModel.h"
#include "db/Database.h"

void LetterProgress::EnsureLevels(int world, int letters) {
    // Only rows that are missing go in: a table that has not yet gained the unique index (a
    // migration that could not run) gains no duplicates either. The numbers are the program's
    // own, never outside input.
    const std::string w = std::to_string(world), d = std::to_string(DIFFICULTY);
    Database::ExecuteNonQuery(
        "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < " + std::to_string(letters) +
        ") INSERT OR IGNORE INTO tLevelLock (nQuizTypeId, ixLevelId, nDifficultyLevel, isUnLocked) SELECT " + w +
        ", v, " + d +
        ", CASE WHEN v = 1 THEN 1 ELSE 0 END FROM n WHERE NOT EXISTS (SELECT 1 FROM tLevelLock AS t "
        "WHERE t.nQuizTypeId = " +
        w + " AND t.ixLevelId = n.v AND t.nDifficultyLevel = " + d + ")");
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
