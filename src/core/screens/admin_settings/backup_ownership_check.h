#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quellix {

// What the backup page makes of a chosen file before it asks to restore it. The import itself
// checks everything again; this only keeps the user from confirming a file that cannot be theirs.
enum class BackupOwnership { ok, unreadable, noOwner, otherAccount };

// Reads the file's text as JSON: its root must be an object whose "exportedForUserId" is absent,
// null or a text; that text must equal `accountId` exactly. An encrypted backup keeps the key in
// clear beside its payload, so both forms are checked alike.
// Nothing of the text but that member is kept while it is read.
BackupOwnership checkBackupOwnership(std::string_view fileText, const std::string& accountId);
// The same for a file, read where it lies (a backup can be as large as the books); a file that
// cannot be read is unreadable. Reads a whole file: off the UI thread.
BackupOwnership checkBackupFileOwnership(const std::filesystem::path& file, const std::string& accountId);

// The sentence the page shows for a refusal ("" for ok).
std::string backupOwnershipMessage(BackupOwnership ownership);

}  // namespace quellix
