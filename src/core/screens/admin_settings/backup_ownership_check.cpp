/*
 * Decides whether a backup file belongs to a given account before it is offered for restore. The
 * file is mapped into memory, the owner member is picked out of its JSON root, and the comparison
 * yields one of four outcomes, each with its own sentence for the page. A file that cannot be
 * opened and one that cannot be parsed end in the same outcome.
 */
#include "core/screens/admin_settings/backup_ownership_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/storage/backup_document.h"
#include "core/util/error.h"

namespace quellix {

namespace {

// A file's bytes, mapped rather than copied: a backup may be as large as the books.
class MappedFile {
 public:
  // Failure leaves the object unreadable instead of throwing. The descriptor is closed on the way
  // out, since a mapping stays valid without it.
  explicit MappedFile(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      size_ = static_cast<size_t>(info.st_size);
      // mmap refuses a length of zero, so an empty regular file counts as readable without a
      // mapping and text() returns an empty view.
      if (size_ == 0) {
        readable_ = true;
      } else if (void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0); data != MAP_FAILED) {
        data_ = data;
        readable_ = true;
        ::madvise(data_, size_, MADV_SEQUENTIAL);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(data_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool readable() const { return readable_; }
  // The view points into the mapping and must not be used after this object is destroyed.
  std::string_view text() const { return data_ ? std::string_view(static_cast<const char*>(data_), size_) : ""; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
  bool readable_ = false;
};

}  // namespace

BackupOwnership checkBackupOwnership(std::string_view fileText, const std::string& accountId) {
  std::optional<Json> owner;
  try {
    owner = backupRootMember(fileText, "exportedForUserId");
  } catch (const Error&) {
    return BackupOwnership::unreadable;
  }
  // An absent member and an explicit null mean the same; any other value that is no text makes the
  // file unreadable.
  if (!owner || owner->is_null()) return BackupOwnership::noOwner;
  if (!owner->is_string()) return BackupOwnership::unreadable;
  return owner->get<std::string>() == accountId ? BackupOwnership::ok : BackupOwnership::otherAccount;
}

BackupOwnership checkBackupFileOwnership(const std::filesystem::path& file, const std::string& accountId) {
  const MappedFile mapped(file);
  if (!mapped.readable()) return BackupOwnership::unreadable;
  // `mapped` lives until the check has returned, which keeps the view valid throughout.
  return checkBackupOwnership(mapped.text(), accountId);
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
