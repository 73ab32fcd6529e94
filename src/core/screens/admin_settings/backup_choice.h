#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/backend/storage_object.h"
#include "core/util/date_time.h"

namespace quellix {

// One option of the cloud-backup choice: what it reads and which backup it stands for.
struct BackupChoiceRow {
  std::string objectName;
  std::string title;
  std::string subtitle;
  bool isLatest = false;
};

// The local time a cloud upload wrote into its object name ("backup_2025-03-14T09-05-07.json");
// none when the name holds no such stamp.
std::optional<DateTime> cloudBackupStamp(const std::string& objectName);

// "Just now", "5 minutes ago", "1 hour ago", "3 hours ago", "Yesterday", "4 days ago",
// "2 weeks ago", "1 months ago": how long before `now` the stamp lies, counts truncated.
std::string relativeBackupTime(const DateTime& stamp, const DateTime& now);

// The options of the choice dialog, in the order listed (newest first).
std::vector<BackupChoiceRow> backupChoiceRows(const std::vector<StorageObject>& backups, const DateTime& now);

// A cloud object's name as a local file name: the name itself when it is one plain file name
// ending in ".json"; anything else (a path, "..", an empty name) is refused with an Error.
std::string checkedBackupFileName(const std::string& objectName);

// The local copy the cloud upload keeps: "local_backup_2025-03-14T09-05-07.123456.json".
std::string localBackupCopyName(const DateTime& localNow);

}  // namespace quellix
