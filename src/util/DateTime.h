#pragma once
#include <cstdint>

// A calendar reading with 100-nanosecond resolution counted from 0001-01-01 00:00:00, and
// whether it was read as local time, as UTC, or neither.
class DateTime {
public:
    enum class Kind { Unspecified, Utc, Local };
    static constexpr int64_t kTicksPerSecond = 10'000'000;

    DateTime() = default;
    explicit DateTime(int64_t ticks, Kind kind = Kind::Unspecified);
    // Fails with engine::ArgumentError for a reading that is not on the calendar.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0, Kind kind = Kind::Unspecified);

    static DateTime Now();     // local reading of the device clock
    static DateTime UtcNow();

    int64_t Ticks() const { return ticks_; }
    Kind GetKind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    DateTime AddSeconds(int64_t seconds) const;
    // Same reading; the kind is not part of equality.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }

private:
    int64_t ticks_ = 0;
    Kind kind_ = Kind::Unspecified;
};
