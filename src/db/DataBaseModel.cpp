/*
 * Level progress is read and written here as SQL text for tLevelLock, run through Database with
 * nothing cached in the class. The caller's numbers go into the text as plain digits, so they need
 * no quoting. Each query comes with a converter that turns the result rows into ints: the
 * completion checks compare two counts, while the unlock and star reads take the last row that
 * passes a range check. Stars are read before they are written so that a lower score does not
 * replace a better one.
 */
#include "db/DataBaseModel.h"

#include <optional>

#include "db/Database.h"
#include "db/RowCheck.h"
#include "platform/engine/Errors.h"

namespace {
std::string S(int v) { return std::to_string(v); }

// Names a skipped value in RowCheck's report: level 3, world 1, difficulty 2 and "nStars" give
// "tLevelLock world 1 level 3 difficulty 2 nStars".
std::string LevelRow(int level, int worldId, int difficulty, const char* column) {
    return "tLevelLock world " + S(worldId) + " level " + S(level) + " difficulty " + S(difficulty) + " " + column;
}

// Column 0 of the last row whose value passes; the rows that fail are skipped.
std::optional<int> LastWhole(const ResultTable& table, int lo, int hi, const std::string& row) {
    const auto& rows = table.Rows();
    // Walks from the back so the last good row wins: with range 0 to 3 and rows 2, 7, the 7 is
    // skipped and 2 is returned.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->Size() == 0) continue;
        const DbValue& v = (*it)[0];
        if (auto w = RowCheck::Whole(v, lo, hi)) return w;
        RowCheck::Skip(row, v, lo, hi);
    }
    // No row, or none that passes. The callers give this its meaning: not unlocked, or -1 stars.
    return std::nullopt;
}

// Stops inside the first subquery, right where the world id belongs. The caller must append the
// id, close the subquery as t1 and add the second one as t2. The total is column 0 and the
// completed count column 1.
const std::string kCompletionHead =
    " select case when t1.TotalLevels is null then 0 else t1.TotalLevels end as TotalLevels, case when "
    "t2.TotalLevelCompleted is null then 0 else t2.TotalLevelCompleted end as TotalLevelCompleted from  "
    "(SELECT count(*) as TotalLevels FROM tLevelLock where nQuizTypeId =  ";
}  // namespace

DataBaseModel& DataBaseModel::getInstance() {
    static DataBaseModel obj;
    return obj;
}

// convertToIntList flattens the single row to {total, completed}: 7 and 7 give true, 7 and 5
// false. With no matching rows both counts are 0, which compares as equal.
bool DataBaseModel::TotalEqualsCompleted(const std::string& sql) {
    const std::vector<int> v = Database::ExecuteReader(sql, convertToIntList);
    // Without this check an empty result would make v[0] and v[1] read past the end of the vector.
    if (v.size() < 2)
        throw engine::IndexOutOfRangeError("the completion count yielded " + std::to_string(v.size()) +
                                           " values, not 2");
    return v[0] == v[1];
}

// The difficulty filter must stand in both subqueries, or the completed count would be compared
// with a total taken over other levels.
bool DataBaseModel::isEasyLevelComplete(int worldId) {
    return TotalEqualsCompleted(kCompletionHead + S(worldId) +
                                " and nDifficultyLevel = 1 )as t1  join  (SELECT count(*) as TotalLevelCompleted "
                                "FROM tLevelLock where nQuizTypeId =  " + S(worldId) +
                                "  and  isCompleted = 1  and nDifficultyLevel = 1)as t2 ");
}

bool DataBaseModel::isMediumLevelComplete(int worldId) {
    return TotalEqualsCompleted(kCompletionHead + S(worldId) +
                                " and nDifficultyLevel = 2 )as t1  join  (SELECT count(*) as TotalLevelCompleted "
                                "FROM tLevelLock where nQuizTypeId =  " + S(worldId) +
                                "  and  isCompleted = 1  and nDifficultyLevel = 2 )as t2 ");
}

// Has no difficulty filter, so every difficulty of the world must be completed.
bool DataBaseModel::isWorldCompleteForWorldId(int worldId) {
    return TotalEqualsCompleted(kCompletionHead + S(worldId) +
                                "  )as t1  join  (SELECT count(*) as TotalLevelCompleted FROM tLevelLock where "
                                "nQuizTypeId =  " + S(worldId) + "  and  isCompleted = 1)as t2 ");
}

int DataBaseModel::convertLevelIsUnLocked(const ResultTable& table) {
    if (table.Rows().empty()) return 0;
    return table.Rows().back().Int(0);
}

// Rows (a, b) and (c, d) become a, b, c, d; each row must have at least two columns.
std::vector<int> DataBaseModel::convertToIntList(const ResultTable& table) {
    std::vector<int> out;
    for (const auto& row : table.Rows()) {
        out.push_back(row.Int(0));
        out.push_back(row.Int(1));
    }
    return out;
}

// -1 marks "no result", which a count of 0 could not; a null table is treated like an empty one.
int DataBaseModel::convertQuestion(const ResultTable* table) {
    if (!table || table->Rows().empty()) return -1;
    return table->Rows().back().Int(0);
}

bool DataBaseModel::isLevelUnLockedForLevel(int level, int worldId, int difficulty) {
    const std::string sql = "select isUnLocked from tLevelLock where nQuizTypeId = " + S(worldId) +
                            " and ixLevelId = " + S(level) + " and nDifficultyLevel = " + S(difficulty);
    const std::string row = LevelRow(level, worldId, difficulty, "isUnLocked");
    // An empty optional is not equal to 1, so a missing row or a rejected value reads as locked.
    return Database::ExecuteReader(sql, [&](const ResultTable& t) { return LastWhole(t, 0, 1, row); }) == 1;
}

void DataBaseModel::setCompletedlevel(int level, int worldId, int difficulty) {
    Database::ExecuteNonQuery("update tLevelLock set isCompleted ='1' where nQuizTypeId= " + S(worldId) +
                              " and ixLevelId= " + S(level) + " and nDifficultyLevel = " + S(difficulty));
}

// Unlocks exactly the level given and adds nothing to it, so the caller passes the number of the
// level to open.
void DataBaseModel::unLockNextLevel(int level, int worldId, int difficulty) {
    markLevelAsComplete(level, worldId, difficulty);
}

// Despite its name it unlocks the level.
void DataBaseModel::markLevelAsComplete(int level, int worldId, int difficulty) {
    Database::ExecuteNonQuery("update tLevelLock set isUnLocked='1' where nQuizTypeId= " + S(worldId) +
                              " and ixLevelId= " + S(level) + " and nDifficultyLevel = " + S(difficulty));
}

float DataBaseModel::getProgressForWorld(int worldId) {
    // convertQuestion is overloaded, so its bare name would not tell the compiler which version to
    // pass; the lambda picks the reference one.
    auto conv = [](const ResultTable& t) { return convertQuestion(t); };
    const int total =
        Database::ExecuteReader("SELECT count(*) nPlayerID FROM tLevelLock where nQuizTypeId = " + S(worldId), conv);
    const int completed = Database::ExecuteReader(
        "SELECT count(*) nPlayerID FROM tLevelLock where isCompleted = 1 and nQuizTypeId = " + S(worldId), conv);
    // Both casts come before the division, as int division would turn 3 of 12 into 0 instead of
    // 0.25.
    return static_cast<float>(completed) / static_cast<float>(total);
}

// Only a completed row is read, so stars stored on a level that is not completed also give -1.
int DataBaseModel::getStarsForLevel(int level, int worldId, int difficulty) {
    const std::string sql = "select nStars from tLevelLock where nQuizTypeId= " + S(worldId) +
                            " and ixLevelId= " + S(level) + " and nDifficultyLevel = " + S(difficulty) +
                            " and isCompleted = 1";
    const std::string row = LevelRow(level, worldId, difficulty, "nStars");
    // A value that fails reads as a level not completed: the next round's stars overwrite it.
    return Database::ExecuteReader(sql, [&](const ResultTable& t) { return LastWhole(t, 0, MAX_STARS, row); })
        .value_or(-1);
}

void DataBaseModel::setStarsForLevel(int star, int level, int worldId, int difficulty) {
    // Keeps the best score: with 2 stored, a new 1 or 2 returns here and a 3 is written. An
    // uncompleted level reads as -1, so even 0 stars are written for it.
    if (getStarsForLevel(level, worldId, difficulty) >= star) return;
    Database::ExecuteNonQuery("UPDATE tLevelLock SET nStars = " + S(star) + " where nQuizTypeId= " + S(worldId) +
                              " and ixLevelId= " + S(level) + " and nDifficultyLevel = " + S(difficulty));
}

int DataBaseModel::noOfCureGrumletForWorldId(int worldId) {
    try {
        const int n = Database::ExecuteReader(
            "SELECT count(*) FROM tQuestionStats  where nQuizTypeId == " + S(worldId) + " and nAnswerStatus = 1",
            [](const ResultTable& t) { return convertQuestion(t); });
        // Turns convertQuestion's "no result" into a plain count of zero.
        return n == -1 ? 0 : n;
    } catch (const std::exception&) {
        return 0;  // no statistics table counts as none answered
    }
}

// The order matters: the first statement locks and clears every level, and the others then open
// level 1 of worlds 1 to 7. Worlds 1 to 4 open it at difficulty 1 only, worlds 5 to 7 at every
// difficulty.
void DataBaseModel::resetLevelProgress() {
    static const char* const kStatements[] = {
        "UPDATE tLevelLock SET isUnLocked = 0, dUnlockDateTime = '0', \tnStars = 0, nAttempts = 0, \tisCompleted = 0",
        "UPDATE tLevelLock SET isUnLocked = 1 where nQuizTypeId = 1 and ixLevelId = 1 and nDifficultyLevel = 1",
        "UPDATE tLevelLock SET isUnLocked = 1 where nQuizTypeId = 2 and ixLevelId = 1 and nDifficultyLevel = 1",
        "UPDATE tLevelLock SET isUnLocked = 1 where nQuizTypeId = 3 and ixLevelId = 1 and nDifficultyLevel = 1",
        "UPDATE tLevelLock SET isUnLocked = 1 where nQuizTypeId = 4 and ixLevelId = 1 and nDifficultyLevel = 1",
        "UPDATE tLevelLock SET isUnLocked = 1 where nQuizTypeId = 5 and ixLevelId = 1 ",
        "UPDATE tLevelLock SET isUnLocked = 1 where nQuizTypeId = 6 and ixLevelId = 1 ",
        "UPDATE tLevelLock SET isUnLocked = 1 where nQuizTypeId = 7 and ixLevelId = 1 ",
    };
    for (const char* sql : kStatements) Database::ExecuteNonQuery(sql);
}

void DataBaseModel::UnlockAllLevels() { Database::ExecuteNonQuery("UPDATE tLevelLock SET isUnLocked = 1"); }

// The argument is ignored: the rows of all players are deleted, while the table itself stays.
void DataBaseModel::resetQuestionStats(const std::string&) { Database::ExecuteNonQuery("DELETE FROM tQuestionStats"); }

// Zeroes the counters in every row and keeps the rows; the argument has no effect.
void DataBaseModel::resetCountFromPebblefold(const std::string&) {
    Database::ExecuteNonQuery("UPDATE tPebblefold SET nTotalCount = 0, nCorrectCount = 0;");
}

void DataBaseModel::resetCountFromDotsprint(const std::string&) {
    Database::ExecuteNonQuery("UPDATE tDotsprint SET nTotalCount = 0, nCorrectCount = 0;");
}
