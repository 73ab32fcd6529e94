#include "core/screens/admin_settings/backup_ownership_check.h"

#include "core/util/json.h"

namespace quellix {

BackupOwnership checkBackupOwnership(std::string_view fileText, const std::string& accountId) {
  const Json root = parseJsonOrDiscarded(fileText);
  if (root.is_discarded() || !root.is_object()) return BackupOwnership::unreadable;
  const auto owner = root.find("exportedForUserId");
  if (owner == root.end() || owner->is_null()) return BackupOwnership::noOwner;
  if (!owner->is_string()) return BackupOwnership::unreadable;
  return owner->get<std::string>() == accountId ? BackupOwnership::ok : BackupOwnership::otherAccount;
}

std::string backupOwnershipMessage(BackupOwnership ownership) {
  switch (ownership) {
    case BackupOwnership::ok:
      return "";
    case BackupOwnership::unreadable:
      return "Could not read or parse this backup file.";
    case BackupOwnership::noOwner:
      return "This backup has no account ownership metadata and cannot be imported safely.";
    case BackupOwnership::otherAccount:
      return "This backup belongs to a different account and cannot be imported.";
  }
  return "";
}

}  // namespace quellix
