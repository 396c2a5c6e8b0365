#pragma once
#include <optional>
#include <string>

#include "db/DbValue.h"

// What a store hands back is checked before it is used: a file may have been written by another
// program or edited by hand. A row whose value has the wrong type or lies out of range is
// skipped: counted, logged the first time, and read as if it were not there.
class RowCheck {
public:
    // The whole number a value holds when it lies in [lo, hi]: an integer, a real with no
    // fraction or text that spells one. None for anything else (NULL, a blob, "red", 2.5, NaN).
    static std::optional<int> Whole(const DbValue& value, int lo, int hi);
    // Counts a skipped row; `row` names it ("tLevelLock world 8 level 3 nStars") and is logged,
    // with the value, the first time it is skipped.
    static void Skip(const std::string& row, const DbValue& value, int lo, int hi);
    // The rows skipped since the start, each counted once however often it is read.
    static int Skipped();
    static void ResetForTesting();
};
