/*
 * Turns the cloud's list of stored backups into the options of a choice dialog and builds or
 * checks the file names around it. Each object name is parsed for a time stamp, and the result
 * decides both texts of a row: with a stamp the row shows an age and a date, without one it falls
 * back to a position number and a bare size. Everything here works from its arguments alone, the
 * current time included, so the same input gives the same text. Order matters, because the first
 * backup of the list is taken as the latest.
 */
#include "core/screens/admin_settings/backup_choice.h"

#include <cstdio>

#include "core/util/error.h"
#include "core/util/number_text.h"

namespace quellix {

namespace {

// Reads exactly `width` digits at `at`; none when any is not a digit.
std::optional<int> backupStampDigits(const std::string& text, size_t at, size_t width) {
  // Checked before any character is read, so a field running past the end gives none instead of an
  // out-of-range access.
  if (at + width > text.size()) return std::nullopt;
  int value = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The size comes from the object's metadata, which is free-form JSON. When it is no object, or its
// "size" is missing or no number, the result is 0 and the row still appears. 1536 bytes give 1.5.
double backupSizeInKilobytes(const StorageObject& object) {
  if (!object.metadata.is_object()) return 0;
  auto size = object.metadata.find("size");
  if (size == object.metadata.end() || !size->is_number()) return 0;
  return size->get<double>() / 1024.0;
}

std::string twoDigitsOf(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

std::optional<DateTime> cloudBackupStamp(const std::string& objectName) {
  std::string rest = objectName;
  // Prefix and suffix are cut wherever they first occur, and neither is required.
  // "local_backup_2025-03-14T09-05-07.json" leaves "local_2025-03-14T09-05-07", which then fails
  // the length check below.
  if (size_t at = rest.find("backup_"); at != std::string::npos) rest.erase(at, 7);
  if (size_t at = rest.find(".json"); at != std::string::npos) rest.erase(at, 5);
  // yyyy-MM-ddTHH-mm-ss, then in newer names "_", the microseconds and a random tag
  if (rest.size() > 19 && rest[19] == '_') rest.resize(19);
  // The length is tested first, which makes the fixed positions that follow safe to index.
  if (rest.size() != 19 || rest[4] != '-' || rest[7] != '-' || rest[10] != 'T' || rest[13] != '-' || rest[16] != '-')
    return std::nullopt;
  const auto year = backupStampDigits(rest, 0, 4);
  const auto month = backupStampDigits(rest, 5, 2);
  const auto day = backupStampDigits(rest, 8, 2);
  const auto hour = backupStampDigits(rest, 11, 2);
  const auto minute = backupStampDigits(rest, 14, 2);
  const auto second = backupStampDigits(rest, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  return DateTime::local(*year, *month, *day, *hour, *minute, *second);
}

std::string relativeBackupTime(const DateTime& stamp, const DateTime& now) {
  // A stamp later than `now` gives a negative span, so it ends up as "Just now".
  const int64_t elapsed = stamp.microsecondsUntil(now);
  const int64_t minutes = elapsed / DateTime::kMicrosPerMinute;
  const int64_t hours = elapsed / DateTime::kMicrosPerHour;
  const int64_t days = elapsed / DateTime::kMicrosPerDay;
  if (minutes < 1) return "Just now";
  if (minutes < 60) return std::to_string(minutes) + " minutes ago";
  // Minutes are already at least 60 here, so fewer than 2 hours means exactly 1. The tests below
  // build on each other in the same way and must stay in ascending order.
  if (hours < 2) return "1 hour ago";
  if (hours < 24) return std::to_string(hours) + " hours ago";
  if (days < 2) return "Yesterday";
  if (days < 7) return std::to_string(days) + " days ago";
  // Truncated division: 13 days give 13 / 7 = 1, "1 weeks ago", and 14 days give 2.
  if (days < 30) return std::to_string(days / 7) + " weeks ago";
  return std::to_string(days / 30) + " months ago";
}

std::vector<BackupChoiceRow> backupChoiceRows(const std::vector<StorageObject>& backups, const DateTime& now) {
  std::vector<BackupChoiceRow> rows;
  rows.reserve(backups.size());
  for (size_t i = 0; i < backups.size(); ++i) {
    const StorageObject& backup = backups[i];
    const std::optional<DateTime> stamp = cloudBackupStamp(backup.name);
    const double kilobytes = backupSizeInKilobytes(backup);
    BackupChoiceRow row;
    row.objectName = backup.name;
    row.isLatest = i == 0;
    if (row.isLatest) {
      row.title = "Latest Backup";
    } else if (stamp) {
      row.title = relativeBackupTime(*stamp, now);
    } else {
      // The number is the place in the list counted from 1, so an unstamped second entry is
      // "Backup 2".
      row.title = "Backup " + std::to_string(i + 1);
    }
    if (stamp) {
      char size[48];
      std::snprintf(size, sizeof size, "%.1f KB", kilobytes);
      row.subtitle = std::to_string(stamp->year()) + "-" + twoDigitsOf(stamp->month()) + "-" + twoDigitsOf(stamp->day()) +
                     " " + twoDigitsOf(stamp->hour()) + ":" + twoDigitsOf(stamp->minute()) + "  \u2022  " + size;
    } else {
      row.subtitle = shortestDoubleText(kilobytes) + " KB";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string checkedBackupFileName(const std::string& objectName) {
  // The empty test has to come before front(), which is undefined on an empty string. More than 5
  // characters are required so that the suffix compare cannot start before the beginning of the
  // name.
  const bool plain = !objectName.empty() && objectName.find('/') == std::string::npos &&
                     objectName.find('\\') == std::string::npos && objectName.find("..") == std::string::npos &&
                     objectName.find('\0') == std::string::npos && objectName.front() != '.' &&
                     objectName.size() > 5 && objectName.compare(objectName.size() - 5, 5, ".json") == 0;
  if (!plain) throw Error("The backup name \"" + objectName + "\" is not a plain file name.");
  return objectName;
}

std::string localBackupCopyName(const DateTime& localNow) {
  const DateTime local = localNow.toLocal();
  char stamp[64];
  // The six-digit fraction joins two parts: 123 milliseconds and 456 microseconds give 123 * 1000
  // + 456 = 123456.
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d-%02d-%02d.%06d", local.year(), local.month(), local.day(),
                local.hour(), local.minute(), local.second(), local.millisecond() * 1000 + local.microsecond());
  return std::string("local_backup_") + stamp + ".json";
}

}  // namespace quellix
