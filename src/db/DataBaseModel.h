#pragma once
#include <string>
#include <vector>

#include "db/ResultTable.h"

// Level progress in the legacy level tables. Every answer comes fresh from the database; a
// value of the wrong type or out of range is skipped (RowCheck) and reads as no progress.
class DataBaseModel {
public:
    // The most stars a level earns; a stored count outside 0..MAX_STARS is not read.
    static constexpr int MAX_STARS = 3;
    static DataBaseModel& getInstance();

    bool isEasyLevelComplete(int worldId);
    bool isMediumLevelComplete(int worldId);
    static int convertLevelIsUnLocked(const ResultTable& table);
    bool isLevelUnLockedForLevel(int level, int worldId, int difficulty);
    void setCompletedlevel(int level, int worldId, int difficulty);
    bool isWorldCompleteForWorldId(int worldId);
    static std::vector<int> convertToIntList(const ResultTable& table);
    void unLockNextLevel(int level, int worldId, int difficulty);
    float getProgressForWorld(int worldId);
    int getStarsForLevel(int level, int worldId, int difficulty);
    // Drops a score that does not beat the one stored for a completed level.
    void setStarsForLevel(int star, int level, int worldId, int difficulty);
    static int convertQuestion(const ResultTable* table);
    // Forwards to the pointer form, so both overloads answer -1 for an empty table.
    static int convertQuestion(const ResultTable& table) { return convertQuestion(&table); }
    int noOfCureGrumletForWorldId(int worldId);
    void resetLevelProgress();
    void UnlockAllLevels();
    void resetQuestionStats(const std::string& playerId);
    void resetCountFromPebblefold(const std::string& playerId);
    void resetCountFromDotsprint(const std::string& playerId);

private:
    DataBaseModel() = default;
    void markLevelAsComplete(int level, int worldId, int difficulty);
    static bool TotalEqualsCompleted(const std::string& sql);
};
