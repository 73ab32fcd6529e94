#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellix {

// An instant with microsecond precision, held either as a local or as a UTC value.
// Local fields follow the process's time zone (TZ); the instant itself never depends on it.
class DateTime {
 public:
  static constexpr int64_t kMicrosPerSecond = 1'000'000;
  static constexpr int64_t kMicrosPerMinute = 60 * kMicrosPerSecond;
  static constexpr int64_t kMicrosPerHour = 60 * kMicrosPerMinute;
  static constexpr int64_t kMicrosPerDay = 24 * kMicrosPerHour;

  // The epoch, as a UTC value.
  constexpr DateTime() = default;

  static constexpr DateTime fromMicrosecondsSinceEpoch(int64_t micros, bool isUtc = false) {
    return DateTime(micros, isUtc);
  }
  static constexpr DateTime fromMillisecondsSinceEpoch(int64_t millis, bool isUtc = false) {
    return DateTime(millis * 1000, isUtc);
  }

  // Builds a value from local calendar fields. Out-of-range fields roll over
  // (month 13 is January of the next year, day 0 the last day of the previous month).
  static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0, int microsecond = 0);
  // The same from UTC calendar fields.
  static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0, int microsecond = 0);

  // Parses ISO-8601 text: without a zone designator the text is local time, with "Z" or an
  // offset it denotes that instant and the value is held in UTC. Throws quellix::Error.
  static DateTime parse(std::string_view text);
  static std::optional<DateTime> tryParse(std::string_view text);

  constexpr int64_t microsecondsSinceEpoch() const { return micros_; }
  int64_t millisecondsSinceEpoch() const;
  constexpr bool isUtc() const { return utc_; }

  DateTime toLocal() const { return DateTime(micros_, false); }
  DateTime toUtc() const { return DateTime(micros_, true); }

  // Calendar fields in the value's own zone (local or UTC).
  int year() const { return fields().year; }
  int month() const { return fields().month; }
  int day() const { return fields().day; }
  int hour() const { return fields().hour; }
  int minute() const { return fields().minute; }
  int second() const { return fields().second; }
  int millisecond() const { return fields().microsOfSecond / 1000; }
  int microsecond() const { return fields().microsOfSecond % 1000; }
  // 1 = Monday ... 7 = Sunday.
  int weekday() const { return fields().weekday; }
  // Offset of the value's zone from UTC at this instant, in seconds.
  int64_t utcOffsetSeconds() const { return fields().offsetSeconds; }

  constexpr DateTime addMicroseconds(int64_t micros) const { return DateTime(micros_ + micros, utc_); }
  constexpr DateTime addSeconds(int64_t seconds) const { return addMicroseconds(seconds * kMicrosPerSecond); }
  constexpr DateTime addDays(int64_t days) const { return addMicroseconds(days * kMicrosPerDay); }
  constexpr int64_t microsecondsUntil(const DateTime& later) const { return later.micros_ - micros_; }

  // Midnight at the start of this value's calendar day, in the same zone.
  DateTime startOfDay() const;

  // ISO-8601 text of the value as held: three fraction digits, six only when the microseconds
  // are not zero, "Z" for a UTC value and no designator for a local one.
  std::string toIso8601() const;

  // Same instant, whatever the zone.
  constexpr bool isAtSameMomentAs(const DateTime& other) const { return micros_ == other.micros_; }
  constexpr bool isBefore(const DateTime& other) const { return micros_ < other.micros_; }
  constexpr bool isAfter(const DateTime& other) const { return micros_ > other.micros_; }

  // Equal when the instant and the zone flag are both equal; ordered by instant.
  constexpr bool operator==(const DateTime& other) const = default;
  constexpr std::strong_ordering operator<=>(const DateTime& other) const {
    if (auto c = micros_ <=> other.micros_; c != 0) return c;
    return utc_ <=> other.utc_;
  }

 private:
  struct Fields {
    int year, month, day, hour, minute, second, microsOfSecond, weekday;
    int64_t offsetSeconds;
  };

  constexpr DateTime(int64_t micros, bool isUtc) : micros_(micros), utc_(isUtc) {}
  Fields fields() const;

  int64_t micros_ = 0;
  bool utc_ = true;
};

namespace civil {
// Days since 1970-01-01 of a proleptic Gregorian date; valid for any int year.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day);
struct Date {
  int64_t year;
  unsigned month;
  unsigned day;
};
Date civilFromDays(int64_t days);
// Floor division and its non-negative remainder.
constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
constexpr int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }
}  // namespace civil

// Makes the process read its time zone once. Without TZ the C library looks at /etc/localtime
// again on every conversion of local fields (a system call each, tens of times the conversion
// itself); with TZ naming that file it reads it once. Sets TZ only when it is unset, so the zone
// stays the system's; a change of the system's zone then shows at the next start. Call at the
// start of main, before any thread runs.
void readLocalTimeZoneOnce();

}  // namespace quellix
