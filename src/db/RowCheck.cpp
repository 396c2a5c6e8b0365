/*
 * Converts a stored value to a whole number within bounds, and keeps a process-wide set of the
 * rows reported as skipped. Whole only tests and converts; it does not call Skip, so reporting a
 * refused value is left to the caller. A mutex guards the set, so rows may be reported and counted
 * from different threads.
 */
#include "db/RowCheck.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <set>

#include "platform/engine/PlatformLog.h"

namespace {
std::mutex g_lock;
std::set<std::string> g_skipped;

std::string Shown(const DbValue& v) {
    switch (v.GetKind()) {
        case DbValue::Kind::Null:
            return "NULL";
        case DbValue::Kind::Blob:
            return "a blob of " + std::to_string(v.AsBlob().size()) + " bytes";
        case DbValue::Kind::Text: {
            const std::string& t = v.AsText();
            return "'" + (t.size() > 40 ? t.substr(0, 40) + "..." : t) + "'";
        }
        default:
            return v.ToString();
    }
}
}  // namespace

std::optional<int> RowCheck::Whole(const DbValue& value, int lo, int hi) {
    switch (value.GetKind()) {
        case DbValue::Kind::Integer: {
            const int64_t v = value.AsInt64();
            // Compared in 64 bits before the cast; otherwise 4294967297 would be cut down to 1 and
            // pass.
            if (v < lo || v > hi) return std::nullopt;
            return static_cast<int>(v);
        }
        case DbValue::Kind::Real: {
            const double d = value.AsDouble();
            // NaN fails both comparisons.
            if (!(d >= lo && d <= hi) || std::trunc(d) != d) return std::nullopt;
            return static_cast<int>(d);
        }
        case DbValue::Kind::Text: {
            const std::string& t = value.AsText();
            int64_t v = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            // The parse must reach the end of the text, so "12a" and "3.0" are refused, as is a
            // leading space or plus sign.
            if (t.empty() || ec != std::errc() || end != t.data() + t.size() || v < lo || v > hi) return std::nullopt;
            return static_cast<int>(v);
        }
        default:
            return std::nullopt;
    }
}

void RowCheck::Skip(const std::string& row, const DbValue& value, int lo, int hi) {
    std::lock_guard lock(g_lock);
    // A row already in the set is not logged again, even if its value has changed since.
    if (!g_skipped.insert(row).second) return;
    engine::PlatformLog::Warn("[Database] Skipped " + row + ": " + Shown(value) + " is not a whole number from " +
                              std::to_string(lo) + " to " + std::to_string(hi));
}

int RowCheck::Skipped() {
    std::lock_guard lock(g_lock);
    return static_cast<int>(g_skipped.size());
}

void RowCheck::ResetForTesting() {
    std::lock_guard lock(g_lock);
    g_skipped.clear();
}
