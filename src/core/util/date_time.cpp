#include "core/util/date_time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/util/error.h"

namespace quellix {

namespace civil {

// Howard Hinnant's days_from_civil / civil_from_days, on 64-bit years.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const int64_t era = floorDiv(year, 400);
  const auto yoe = static_cast<unsigned>(year - era * 400);
  const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

Date civilFromDays(int64_t days) {
  days += 719468;
  const int64_t era = floorDiv(days, 146097);
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return Date{static_cast<int64_t>(yoe) + era * 400 + (month <= 2), month, day};
}

}  // namespace civil

namespace {

// Normalises month overflow so that the civil algorithms see 1..12.
int64_t utcSecondsFromFields(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                             int64_t second) {
  year += civil::floorDiv(month - 1, 12);
  month = civil::floorMod(month - 1, 12) + 1;
  const int64_t days = civil::daysFromCivil(year, static_cast<unsigned>(month), 1) + (day - 1);
  return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

}  // namespace

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond,
                         int microsecond) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  std::time_t seconds = std::mktime(&tm);
  // A wall-clock time that the zone skipped (Kathmandu's 00:00-00:15 on 1986-01-01) comes back
  // from mktime before the gap; move it forward by the gap instead, as a clock would.
  const int64_t wanted = utcSecondsFromFields(year, month, day, hour, minute, second);
  std::tm got{};
  localtime_r(&seconds, &got);
  const int64_t gotWall =
      utcSecondsFromFields(got.tm_year + 1900, got.tm_mon + 1, got.tm_mday, got.tm_hour, got.tm_min, got.tm_sec);
  if (gotWall < wanted) seconds += static_cast<std::time_t>(wanted - gotWall);
  const int64_t sub = static_cast<int64_t>(millisecond) * 1000 + microsecond;
  return DateTime(static_cast<int64_t>(seconds) * kMicrosPerSecond + sub, false);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond,
                       int microsecond) {
  const int64_t seconds = utcSecondsFromFields(year, month, day, hour, minute, second);
  return DateTime(seconds * kMicrosPerSecond + static_cast<int64_t>(millisecond) * 1000 + microsecond, true);
}

int64_t DateTime::millisecondsSinceEpoch() const { return civil::floorDiv(micros_, 1000); }

DateTime::Fields DateTime::fields() const {
  const int64_t seconds = civil::floorDiv(micros_, kMicrosPerSecond);
  const int micros = static_cast<int>(civil::floorMod(micros_, kMicrosPerSecond));
  Fields f{};
  f.microsOfSecond = micros;
  if (utc_) {
    const int64_t days = civil::floorDiv(seconds, 86400);
    const int64_t secOfDay = civil::floorMod(seconds, 86400);
    const civil::Date d = civil::civilFromDays(days);
    f.year = static_cast<int>(d.year);
    f.month = static_cast<int>(d.month);
    f.day = static_cast<int>(d.day);
    f.hour = static_cast<int>(secOfDay / 3600);
    f.minute = static_cast<int>(secOfDay / 60 % 60);
    f.second = static_cast<int>(secOfDay % 60);
    f.weekday = static_cast<int>(civil::floorMod(days + 3, 7)) + 1;  // 1970-01-01 was a Thursday
    f.offsetSeconds = 0;
    return f;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  f.year = tm.tm_year + 1900;
  f.month = tm.tm_mon + 1;
  f.day = tm.tm_mday;
  f.hour = tm.tm_hour;
  f.minute = tm.tm_min;
  f.second = tm.tm_sec;
  f.weekday = tm.tm_wday == 0 ? 7 : tm.tm_wday;
  f.offsetSeconds = tm.tm_gmtoff;
  return f;
}

DateTime DateTime::startOfDay() const {
  if (utc_) return utc(year(), month(), day());
  return local(year(), month(), day());
}

std::string DateTime::toIso8601() const {
  const Fields f = fields();
  const int ms = f.microsOfSecond / 1000;
  const int us = f.microsOfSecond % 1000;
  // Every record of a backup carries a few of these: digits are written by hand, not through
  // printf, for the four-digit years; the rest take the extended form ("+012345", "-000001").
  char buffer[64];
  char* to = buffer;
  const auto digits = [&to](int value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) to[i] = static_cast<char>('0' + value % 10);
    to += count;
  };
  if (f.year >= 0 && f.year <= 9999) {
    digits(f.year, 4);
  } else {
    *to++ = f.year < 0 ? '-' : '+';
    digits(f.year < 0 ? -f.year : f.year, 6);
  }
  *to++ = '-';
  digits(f.month, 2);
  *to++ = '-';
  digits(f.day, 2);
  *to++ = 'T';
  digits(f.hour, 2);
  *to++ = ':';
  digits(f.minute, 2);
  *to++ = ':';
  digits(f.second, 2);
  *to++ = '.';
  digits(ms, 3);
  if (us != 0) digits(us, 3);
  if (utc_) *to++ = 'Z';
  return std::string(buffer, to);
}

namespace {

class IsoParser {
 public:
  explicit IsoParser(std::string_view text) : s_(text) {}

  std::optional<DateTime> run() {
    int64_t year = 0;
    bool negativeYear = false;
    if (peek() == '+' || peek() == '-') {
      negativeYear = s_[pos_] == '-';
      ++pos_;
      if (!digits(6, year)) return std::nullopt;
    } else if (!digits(4, year)) {
      return std::nullopt;
    }
    if (negativeYear) year = -year;
    int64_t month = 0, day = 0;
    accept('-');
    if (!digits(2, month)) return std::nullopt;
    accept('-');
    if (!digits(2, day)) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;

    int64_t hour = 0, minute = 0, second = 0, micros = 0;
    bool utcZone = false;
    int64_t offsetSeconds = 0;
    if (accept('T') || accept('t') || accept(' ')) {
      if (!digits(2, hour)) return std::nullopt;
      if (accept(':')) {
        if (!digits(2, minute)) return std::nullopt;
      } else if (!digitsIf(2, minute)) {
        minute = 0;
      }
      if (accept(':')) {
        if (!digits(2, second)) return std::nullopt;
      } else {
        digitsIf(2, second);
      }
      if (accept('.') || accept(',')) {
        int count = 0;
        int64_t value = 0;
        while (pos_ < s_.size() && isDigit(s_[pos_])) {
          if (count < 6) value = value * 10 + (s_[pos_] - '0');
          ++count;
          ++pos_;
        }
        if (count == 0) return std::nullopt;
        for (int i = count; i < 6; ++i) value *= 10;
        micros = value;
      }
      if (hour > 24 || minute > 59 || second > 59) return std::nullopt;
      if (accept('Z') || accept('z')) {
        utcZone = true;
      } else if (peek() == '+' || peek() == '-') {
        const int sign = s_[pos_] == '-' ? -1 : 1;
        ++pos_;
        int64_t oh = 0, om = 0;
        if (!digits(2, oh)) return std::nullopt;
        accept(':');
        digitsIf(2, om);
        if (oh > 23 || om > 59) return std::nullopt;
        utcZone = true;
        offsetSeconds = sign * (oh * 3600 + om * 60);
      }
    }
    if (pos_ != s_.size()) return std::nullopt;
    if (year < -271820 || year > 275759) return std::nullopt;

    DateTime value;
    if (utcZone) {
      const int64_t seconds = utcSecondsFromFields(year, month, day, hour, minute, second) - offsetSeconds;
      value = DateTime::fromMicrosecondsSinceEpoch(seconds * DateTime::kMicrosPerSecond + micros, true);
    } else {
      value = DateTime::local(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                              static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second))
                  .addMicroseconds(micros);
    }
    // An offset (or the day rolling over) can carry a date at the ends of the range past them;
    // such a value would be written with a year this parser refuses, and a backup holding it
    // could not be read back.
    if (value.year() < -271820 || value.year() > 275759) return std::nullopt;
    return value;
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool accept(char c) {
    if (peek() != c || pos_ >= s_.size()) return false;
    ++pos_;
    return true;
  }
  bool digits(int count, int64_t& out) {
    if (pos_ + static_cast<size_t>(count) > s_.size()) return false;
    int64_t value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = s_[pos_ + static_cast<size_t>(i)];
      if (!isDigit(c)) return false;
      value = value * 10 + (c - '0');
    }
    pos_ += static_cast<size_t>(count);
    out = value;
    return true;
  }
  bool digitsIf(int count, int64_t& out) {
    if (pos_ < s_.size() && isDigit(s_[pos_])) return digits(count, out);
    return false;
  }

  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace

std::optional<DateTime> DateTime::tryParse(std::string_view text) { return IsoParser(text).run(); }

DateTime DateTime::parse(std::string_view text) {
  if (auto value = tryParse(text)) return *value;
  throw Error("Invalid date format: \"" + std::string(text) + "\"");
}

void readLocalTimeZoneOnce() {
  if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

}  // namespace quellix
