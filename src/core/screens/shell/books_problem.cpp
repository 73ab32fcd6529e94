/*
 * Turns a failure to open the books into a problem kind, and that kind into the texts and choices
 * of the window that reports it. The kind is set at construction and decides the title, the
 * sentence and whether a retry or a restore is offered. The backup listing at the end is separate:
 * a caller can pass its result to the view model, which keeps it only for damaged books. The
 * catalogue is held by reference and must outlive the view model.
 */
#include "core/screens/shell/books_problem.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include "core/db/errors.h"
#include "core/formatting/org_date_formatters.h"
#include "core/l10n/app_localizations.h"
#include "core/storage/books_lock.h"
#include "core/storage/sync_service.h"
#include "core/util/system_error.h"

namespace quellix {

// The type of the exception decides, and the first match wins, so the order of these tests matters
// wherever one error type derives from another.
BooksProblemKind classifyBooksProblem(const std::exception& failure) {
  if (dynamic_cast<const BooksOpenElsewhereError*>(&failure) != nullptr) return BooksProblemKind::openInAnotherWindow;
  if (dynamic_cast<const BooksFolderNotSafeError*>(&failure) != nullptr) return BooksProblemKind::folderNotSafe;
  // A storage error already carries its fault, so it can tell a read-only file from a read-only
  // folder; the errno branches below report only a full disk or a read-only folder.
  if (const auto* storage = dynamic_cast<const db::StorageError*>(&failure)) {
    switch (storage->fault()) {
      case db::StorageFault::full:
        return BooksProblemKind::diskFull;
      case db::StorageFault::readOnly:
        return BooksProblemKind::folderReadOnly;
      case db::StorageFault::readOnlyFile:
        return BooksProblemKind::fileReadOnly;
      case db::StorageFault::busy:
        return BooksProblemKind::inUseByAnotherProgram;
      case db::StorageFault::damaged:
        return BooksProblemKind::damaged;
      case db::StorageFault::newerFormat:
        return BooksProblemKind::newerVersion;
      case db::StorageFault::other:
        return BooksProblemKind::unknown;
    }
  }
  // Making the books' folders and files: the system's own reason.
  if (const auto* system = dynamic_cast<const SystemError*>(&failure)) {
    switch (db::storageFaultOfErrno(system->code())) {
      case db::StorageFault::full:
        return BooksProblemKind::diskFull;
      case db::StorageFault::readOnly:
        return BooksProblemKind::folderReadOnly;
      default:
        return BooksProblemKind::unknown;
    }
  }
  // The standard library's file errors keep the system's number inside an error code, so it is
  // unwrapped before going through the same mapping as above.
  if (const auto* system = dynamic_cast<const std::filesystem::filesystem_error*>(&failure)) {
    switch (db::storageFaultOfErrno(system->code().value())) {
      case db::StorageFault::full:
        return BooksProblemKind::diskFull;
      case db::StorageFault::readOnly:
        return BooksProblemKind::folderReadOnly;
      default:
        return BooksProblemKind::unknown;
    }
  }
  return BooksProblemKind::unknown;
}

BooksProblemKind classifyBooksProblem(const std::exception_ptr& failure) {
  try {
    // Rethrowing is how the object behind an exception_ptr is reached. A null pointer must not be
    // rethrown, so it is skipped and ends as unknown, as does anything thrown that is not a
    // std::exception.
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return classifyBooksProblem(e);
  } catch (...) {
  }
  return BooksProblemKind::unknown;
}

// Members are initialised in the order the class declares them, not the order written here. The
// kind must come before the backups, because canRestore() reads it, and the file before the folder
// taken from it; moving those fields in the class would read values not yet set.
BooksProblemViewModel::BooksProblemViewModel(BooksProblemKind kind, std::filesystem::path booksFile,
                                             std::vector<BooksBackupChoice> backups, const AppLocalizations& l10n)
    : kind_(kind),
      file_(std::move(booksFile)),
      folder_(file_.parent_path()),
      backups_(canRestore() ? std::move(backups) : std::vector<BooksBackupChoice>()),
      l10n_(l10n) {}

std::string BooksProblemViewModel::title() const {
  return std::string(kind_ == BooksProblemKind::damaged ? l10n_.booksDamagedTitle() : l10n_.booksNotOpenedTitle());
}

std::string BooksProblemViewModel::sentence() const {
  switch (kind_) {
    case BooksProblemKind::diskFull:
      return std::string(l10n_.booksDiskFull());
    case BooksProblemKind::folderReadOnly:
      return std::string(l10n_.booksFolderReadOnly());
    case BooksProblemKind::fileReadOnly:
      return std::string(l10n_.booksFileReadOnly());
    case BooksProblemKind::folderNotSafe:
      return std::string(l10n_.booksFolderNotSafe());
    case BooksProblemKind::inUseByAnotherProgram:
      return std::string(l10n_.booksInUseByAnotherProgram());
    case BooksProblemKind::openInAnotherWindow:
      return std::string(l10n_.booksOpenInAnotherWindow());
    case BooksProblemKind::damaged:
      return std::string(l10n_.booksDamaged());
    case BooksProblemKind::newerVersion:
      return std::string(l10n_.booksNewerVersion());
    case BooksProblemKind::unknown:
      break;
  }
  return std::string(l10n_.booksNotOpenedUnknown());
}

std::string BooksProblemViewModel::whereText() const { return l10n_.booksFileIsIn(file_.string()); }

std::string BooksProblemViewModel::fileUnchangedText() const { return std::string(l10n_.booksFileUnchanged()); }

bool BooksProblemViewModel::canTryAgain() const {
  return kind_ != BooksProblemKind::damaged && kind_ != BooksProblemKind::newerVersion;
}

// Rows keep the order of backups(), so a row's index also picks its backup. The calendar is read
// on each call, so it has to be set before the rows are asked for.
std::vector<std::string> BooksProblemViewModel::backupRows() const {
  const OrgDateFormatters dates(calendar_);
  std::vector<std::string> rows;
  rows.reserve(backups_.size());
  for (const BooksBackupChoice& backup : backups_) {
    rows.push_back(l10n_.booksBackupMadeAt(dates.formatDate(backup.madeAt.toLocal(), "yyyy-MM-dd HH:mm:ss")));
  }
  return rows;
}

std::string BooksProblemViewModel::restoringText() const { return std::string(l10n_.booksRestoring()); }

// A different kind changes nothing here, because the view model's kind has no setter; the caller
// has to act on the new one.
void BooksProblemViewModel::triedAgain(BooksProblemKind found) {
  if (found == kind_) triedAgain_ = std::string(l10n_.booksProblemStillThere());
}

std::string BooksProblemViewModel::backupsHeading() const { return std::string(l10n_.booksAutomaticBackups()); }
std::string BooksProblemViewModel::noBackupsText() const { return std::string(l10n_.booksNoAutomaticBackups()); }
void BooksProblemViewModel::restoreFailed(const std::string& error) { restoreError_ = l10n_.booksRestoreFailed(error); }
std::string BooksProblemViewModel::tryAgainLabel() const { return std::string(l10n_.booksTryAgain()); }
std::string BooksProblemViewModel::openFolderLabel() const { return std::string(l10n_.booksOpenFolder()); }
std::string BooksProblemViewModel::restoreLabel() const { return std::string(l10n_.booksRestoreBackup()); }
std::string BooksProblemViewModel::quitLabel() const { return std::string(l10n_.booksQuit()); }

std::vector<BooksBackupChoice> automaticBackupsIn(const std::filesystem::path& folder) {
  std::vector<BooksBackupChoice> choices;
  try {
    for (std::filesystem::path& file : SyncService::localBackupsNewestFirst(folder)) {
      struct stat info {};
      // lstat describes a link itself and not its target. A file that can no longer be examined,
      // for example because it has just been removed, is left out without failing the whole list.
      if (::lstat(file.c_str(), &info) != 0) continue;
      // The seconds are widened to 64 bits before multiplying so that the product cannot overflow
      // a narrower type. Nanoseconds are cut to whole microseconds: 1 s and 2,500 ns give
      // 1,000,002.
      const DateTime at =
          DateTime::fromMicrosecondsSinceEpoch(int64_t{info.st_mtim.tv_sec} * 1'000'000 + info.st_mtim.tv_nsec / 1000);
      choices.push_back({std::move(file), at});
    }
  } catch (const std::exception&) {
    // A backups folder that cannot be read offers no restore; the window says there is none.
  }
  // If an exception ended the loop early, the backups gathered before it are still returned.
  return choices;
}

}  // namespace quellix
