/*
 * Converts between calendar fields and one count of 100-nanosecond ticks since the start of year
 * 1. Constructors check and store the count, and the field getters derive their values from it on
 * each call. The kind is only carried along: no getter converts between local time and UTC.
 */
#include "util/DateTime.h"

#include <chrono>
#include <ctime>

#include "platform/engine/Errors.h"

namespace {
using namespace std::chrono;
constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays =
    -sys_days(year_month_day(year(1), month(1), day(1))).time_since_epoch().count();

// Ticks are never negative, so the division rounds down to whole days. Day 719162 becomes day 0 of
// the chrono calendar, 1970-01-01.
year_month_day DateOf(int64_t ticks) {
    const int64_t days = ticks / kTicksPerDay - kEpochDays;
    return year_month_day(sys_days(std::chrono::days(days)));
}

int64_t TicksOfDay(int64_t ticks) { return ticks % kTicksPerDay; }

int64_t SystemNowTicks() {
    const auto now = system_clock::now().time_since_epoch();
    const int64_t hundredNs = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(now).count();
    return hundredNs + kEpochDays * kTicksPerDay;
}
}  // namespace

DateTime::DateTime(int64_t ticks, Kind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < 0) throw engine::ArgumentError("ticks out of range: " + std::to_string(ticks));
}

DateTime::DateTime(int y, int mo, int d, int h, int mi, int s, int ms, Kind kind) : kind_(kind) {
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // ok() rejects dates such as 30 February. The year has its own check because chrono accepts
    // years outside 1 to 9999.
    if (y < 1 || y > 9999 || !ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 ||
        ms < 0 || ms > 999)
        throw engine::ArgumentError("not a calendar reading: " + std::to_string(y) + "-" +
                                    std::to_string(mo) + "-" + std::to_string(d) + " " +
                                    std::to_string(h) + ":" + std::to_string(mi) + ":" +
                                    std::to_string(s) + "." + std::to_string(ms));
    const int64_t days = sys_days(ymd).time_since_epoch().count() + kEpochDays;
    // For 01:01:01.500 this adds 3661 * 10,000,000 + 500 * 10,000 = 36,615,000,000 ticks to the
    // day's start.
    ticks_ = days * kTicksPerDay + ((h * 60 + mi) * 60 + s) * kTicksPerSecond + int64_t{ms} * 10'000;
}

DateTime DateTime::UtcNow() { return DateTime(SystemNowTicks(), Kind::Utc); }

DateTime DateTime::Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The offset is in seconds east of UTC and includes daylight saving; one hour ahead adds
    // 36,000,000,000 ticks.
    return DateTime(SystemNowTicks() + int64_t{local.tm_gmtoff} * kTicksPerSecond, Kind::Local);
}

int DateTime::Year() const { return static_cast<int>(DateOf(ticks_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(DateOf(ticks_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(DateOf(ticks_).day())); }
int DateTime::Hour() const { return static_cast<int>(TicksOfDay(ticks_) / (3600 * kTicksPerSecond)); }
// Minutes since midnight, reduced to the hour: 13:45 gives 825 % 60 = 45.
int DateTime::Minute() const { return static_cast<int>(TicksOfDay(ticks_) / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(TicksOfDay(ticks_) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(TicksOfDay(ticks_) / 10'000 % 1000); }

DateTime DateTime::AddSeconds(int64_t seconds) const {
    // Keeps the kind. A result before year 1 throws in the constructor.
    return DateTime(ticks_ + seconds * kTicksPerSecond, kind_);
}
