#include "core/inventory/xlsx/excel_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/util/date_time.h"

namespace quellix {

namespace {

constexpr int64_t kSecondsPerDay = 86'400;
// The last day spreadsheets show as a date.
constexpr double kMaxSerial = 2'958'466.0;

int64_t epochDays(bool date1904) {
  return date1904 ? civil::daysFromCivil(1904, 1, 1) : civil::daysFromCivil(1899, 12, 31);
}

bool readDigits(std::string_view text, size_t& at, size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  at += count;
  return true;
}

}  // namespace

std::optional<ExcelDateTime> excelSerialToDateTime(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial >= kMaxSerial) return std::nullopt;
  const int64_t totalSeconds = std::llround(serial * kSecondsPerDay);
  int64_t days = totalSeconds / kSecondsPerDay;
  const int64_t secondOfDay = totalSeconds % kSecondsPerDay;

  ExcelDateTime result;
  result.hour = static_cast<int>(secondOfDay / 3600);
  result.minute = static_cast<int>(secondOfDay / 60 % 60);
  result.second = static_cast<int>(secondOfDay % 60);
  if (!date1904) {
    if (days == 0) {
      result.day = 0;
      return result;
    }
    if (days == 60) {
      result.month = 2;
      result.day = 29;
      return result;
    }
    // Every day after the phantom 29 February sits one place later than the calendar has it.
    if (days > 60) --days;
  }
  const civil::Date date = civil::civilFromDays(epochDays(date1904) + days);
  if (date.year > 9999) return std::nullopt;
  result.year = static_cast<int>(date.year);
  result.month = static_cast<int>(date.month);
  result.day = static_cast<int>(date.day);
  return result;
}

std::optional<double> excelSerialFromIsoText(std::string_view text, bool date1904) {
  size_t at = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!readDigits(text, at, 4, year) || at >= text.size() || text[at++] != '-' || !readDigits(text, at, 2, month) ||
      at >= text.size() || text[at++] != '-' || !readDigits(text, at, 2, day)) {
    return std::nullopt;
  }
  double fraction = 0;
  if (at < text.size()) {
    if (text[at] != 'T' && text[at] != ' ') return std::nullopt;
    ++at;
    if (!readDigits(text, at, 2, hour) || at >= text.size() || text[at++] != ':' || !readDigits(text, at, 2, minute)) {
      return std::nullopt;
    }
    if (at < text.size() && text[at] == ':') {
      ++at;
      if (!readDigits(text, at, 2, second)) return std::nullopt;
      if (at < text.size() && text[at] == '.') {
        ++at;
        double scale = 0.1;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
          fraction += (text[at++] - '0') * scale;
          scale /= 10;
        }
      }
    }
    if (at < text.size() && text[at] == 'Z') ++at;
    if (at != text.size()) return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const civil::Date check =
      civil::civilFromDays(civil::daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
  if (check.month != static_cast<unsigned>(month) || check.day != static_cast<unsigned>(day)) return std::nullopt;

  int64_t days =
      civil::daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - epochDays(date1904);
  if (days < (date1904 ? 0 : 1)) return std::nullopt;
  if (!date1904 && days >= 60) ++days;  // past 1900-02-28 the phantom leap day counts
  return static_cast<double>(days) + (hour * 3600 + minute * 60 + second + fraction) / kSecondsPerDay;
}

std::optional<std::string> excelDateText(double serial, bool date1904) {
  const std::optional<ExcelDateTime> value = excelSerialToDateTime(serial, date1904);
  if (!value) return std::nullopt;
  char buffer[48];
  if (value->hour != 0 || value->minute != 0 || value->second != 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", value->year, value->month, value->day,
                  value->hour, value->minute, value->second);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", value->year, value->month, value->day);
  }
  return std::string(buffer);
}

std::optional<std::string> excelTimeText(double serial, bool date1904) {
  const std::optional<ExcelDateTime> value = excelSerialToDateTime(serial, date1904);
  if (!value) return std::nullopt;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", value->hour, value->minute, value->second);
  return std::string(buffer);
}

}  // namespace quellix
