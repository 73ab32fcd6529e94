/*
 * Checks what happens to a backup between the cloud's list and the confirmation of an import: how
 * it is titled by age and size, which names may become local files, and whose account it belongs
 * to. Ages are measured against a time passed in, so the results do not depend on the clock. The
 * ownership check is run both on text in memory and on files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/screens/admin_settings/backup_choice.h"
#include "core/screens/admin_settings/backup_ownership_check.h"
#include "core/util/error.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

// Without a size the metadata is an empty object, so the key is absent rather than null.
StorageObject cloudObject(const std::string& name, std::optional<double> bytes) {
  StorageObject object;
  object.name = name;
  object.id = "id-" + name;
  object.metadata = bytes ? Json{{"size", *bytes}} : Json::object();
  return object;
}

TEST(BackupChoiceTest, RelativeTimesTruncateToWholeUnits) {
  const DateTime now = DateTime::local(2025, 3, 14, 12, 0, 0);
  struct Case {
    int64_t secondsAgo;
    std::string text;
  };
  // Each unit is divided down, never rounded: 359 seconds are 5 minutes, and 23 hours 59 minutes
  // 59 seconds are still 23 hours. Days 7 to 29 count in weeks, so 29 / 7 gives 4. From day 30 on,
  // months of 30 days apply: 45 days give 1 and 61 give 2.
  const std::vector<Case> cases = {
      {59, "Just now"},
      {5 * 60 + 59, "5 minutes ago"},
      {90 * 60, "1 hour ago"},
      {2 * 3600, "2 hours ago"},
      {23 * 3600 + 3599, "23 hours ago"},
      {30 * 3600, "Yesterday"},
      {2 * 86400, "2 days ago"},
      {7 * 86400, "1 weeks ago"},
      {28 * 86400, "4 weeks ago"},
      {29 * 86400, "4 weeks ago"},
      {30 * 86400, "1 months ago"},
      {45 * 86400, "1 months ago"},
      {61 * 86400, "2 months ago"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relativeBackupTime(now.addSeconds(-c.secondsAgo), now), c.text) << c.secondsAgo;
  }
}

TEST(BackupChoiceTest, StampsAreReadOnlyFromTheUploadsOwnNameForm) {
  // The time is written with dashes in place of colons. In the longer form, the parts after the
  // underscore are accepted but add nothing to the stamp.
  EXPECT_EQ(cloudBackupStamp("backup_2025-03-14T09-05-07.json"), DateTime::local(2025, 3, 14, 9, 5, 7));
  EXPECT_EQ(cloudBackupStamp("backup_2025-03-14T09-05-07_012345_9f2c41d0.json"), DateTime::local(2025, 3, 14, 9, 5, 7));
  // Each name breaks one thing: colons in the time, no stamp at all, a thirteenth month, a tail
  // joined by a dash instead of an underscore, another prefix, and no text.
  for (const char* name : {"backup_2025-03-14T09:05:07.json", "backup_latest.json", "backup_2025-13-14T09-05-07.json",
                           "backup_2025-03-14T09-05-07-extra.json", "notes.json", ""}) {
    EXPECT_FALSE(cloudBackupStamp(name).has_value()) << name;
  }
}

TEST(BackupChoiceTest, OptionsNameTheLatestAndDescribeTheRestByAgeAndSize) {
  const DateTime now = DateTime::local(2025, 3, 15, 15, 5, 7);
  // The first two objects are alike, so only their position can explain their different titles.
  // 12698 / 1024 is 12.40, shown as 12.4 KB.
  const std::vector<BackupChoiceRow> rows = backupChoiceRows(
      {cloudObject("backup_2025-03-14T09-05-07.json", 12698), cloudObject("backup_2025-03-14T09-05-07.json", 12698),
       cloudObject("backup_manual.json", 1024), cloudObject("backup_other.json", std::nullopt)},
      now);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].title, "Latest Backup");
  EXPECT_TRUE(rows[0].isLatest);
  EXPECT_EQ(rows[0].subtitle, "2025-03-14 09:05  \u2022  12.4 KB");
  EXPECT_EQ(rows[1].title, "Yesterday");  // 30 hours before
  EXPECT_FALSE(rows[1].isLatest);
  // A name with no readable stamp is titled by its position, counted from one, and its subtitle
  // has the size alone.
  EXPECT_EQ(rows[2].title, "Backup 3");
  EXPECT_EQ(rows[2].subtitle, "1.0 KB");
  EXPECT_EQ(rows[3].title, "Backup 4");
  EXPECT_EQ(rows[3].subtitle, "0.0 KB");
}

TEST(BackupChoiceTest, ACloudNameBecomesALocalFileOnlyAsAPlainJsonBaseName) {
  EXPECT_EQ(checkedBackupFileName("backup_2025-03-14T09-05-07.json"), "backup_2025-03-14T09-05-07.json");
  // The last name is given its length, 13, because a string built from the bare literal would end
  // at the null character and hold just "bad".
  const std::vector<std::string> refused = {"../backup.json", "folder/backup.json", "..\\x.json", ".json",
                                            ".hidden.json",   "backup.sh",          "",           std::string("bad\0name.json", 13)};
  for (const std::string& name : refused) {
    EXPECT_THROW(checkedBackupFileName(name), Error) << name;
  }
}

TEST(BackupChoiceTest, TheLocalCopyIsNamedByTheLocalTimeWithMicroseconds) {
  // The microseconds keep apart two copies made within the same second.
  EXPECT_EQ(localBackupCopyName(DateTime::local(2025, 3, 14, 9, 5, 7).addMicroseconds(123456)),
            "local_backup_2025-03-14T09-05-07.123456.json");
}

TEST(BackupOwnershipTest, OnlyTheAccountsOwnBackupGetsToTheConfirmation) {
  struct Case {
    std::string text;
    BackupOwnership expected;
  };
  // The owner is compared exactly, case included. A null or absent owner is noOwner, while a
  // number or an object in its place makes the file unreadable. The owner counts only at the top
  // level, and of two equal keys the last one wins. A matching owner does not help if the rest is
  // broken: trailing text or half a surrogate pair deep in the notes still makes it unreadable, so
  // the whole text has to be parsed.
  const std::vector<Case> cases = {
      {R"({"exportedForUserId":"user-1","version":1})", BackupOwnership::ok},
      {R"({"exportedForUserId":"user-1","encrypted":true,"payload":"abc"})", BackupOwnership::ok},
      {R"({"exportedForUserId":"user-2"})", BackupOwnership::otherAccount},
      {R"({"exportedForUserId":"USER-1"})", BackupOwnership::otherAccount},
      {R"({"exportedForUserId":null})", BackupOwnership::noOwner},
      {R"({"version":1})", BackupOwnership::noOwner},
      {R"({"exportedForUserId":42})", BackupOwnership::unreadable},
      {R"([{"exportedForUserId":"user-1"}])", BackupOwnership::unreadable},
      {"not json at all", BackupOwnership::unreadable},
      {"", BackupOwnership::unreadable},
      {R"({"exportedForUserId":"user-1"} x)", BackupOwnership::unreadable},
      {R"({"exportedForUserId":"user-1","notes":[{"text":"\ud800"}]})", BackupOwnership::unreadable},
      {R"({"exportedForUserId":{"id":"user-1"}})", BackupOwnership::unreadable},
      {R"({"data":{"exportedForUserId":"user-1"}})", BackupOwnership::noOwner},
      {R"({"exportedForUserId":"user-2","exportedForUserId":"user-1"})", BackupOwnership::ok},
      {std::string(200, '[') + std::string(200, ']'), BackupOwnership::unreadable},
  };
  for (const Case& c : cases) EXPECT_EQ(checkBackupOwnership(c.text, "user-1"), c.expected) << c.text;
  // A file is read where it lies; one that cannot be read is unreadable.
  const testing::TempDir dir;
  // The stream is a temporary, closed at the end of this statement, so the megabyte of payload is
  // on disk before the check opens the file.
  std::ofstream(dir / "sealed.json") << R"({"quellix_encrypted_backup":true,"exportedForUserId":"user-1","payload":")"
                                     << std::string(1 << 20, 'A') << R"("})";
  EXPECT_EQ(checkBackupFileOwnership(dir / "sealed.json", "user-1"), BackupOwnership::ok);
  EXPECT_EQ(checkBackupFileOwnership(dir / "missing.json", "user-1"), BackupOwnership::unreadable);
  // A folder exists but has no content to read, so it ends like a missing file.
  EXPECT_EQ(checkBackupFileOwnership(dir.path(), "user-1"), BackupOwnership::unreadable);
  EXPECT_EQ(backupOwnershipMessage(BackupOwnership::unreadable), "Could not read or parse this backup file.");
  EXPECT_EQ(backupOwnershipMessage(BackupOwnership::otherAccount),
            "This backup belongs to a different account and cannot be imported.");
}

}  // namespace
}  // namespace quellix
