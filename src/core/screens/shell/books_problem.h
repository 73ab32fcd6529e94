#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/model/enums.h"
#include "core/util/date_time.h"

namespace quellix {

class AppLocalizations;

// Why the books could not be opened, as far as the person at the machine can act on it.
enum class BooksProblemKind {
  diskFull,
  folderReadOnly,
  fileReadOnly,
  // The folder belongs to another user, or its lock file is a link.
  folderNotSafe,
  inUseByAnotherProgram,
  openInAnotherWindow,
  damaged,
  newerVersion,
  unknown,
};

// The cause of a failure to open the books (or met later while they were open).
BooksProblemKind classifyBooksProblem(const std::exception_ptr& failure);
BooksProblemKind classifyBooksProblem(const std::exception& failure);

// One automatic backup offered for a restore.
struct BooksBackupChoice {
  std::filesystem::path file;
  DateTime madeAt;
};

// The window shown when the books cannot be opened: what happened and where the file is, in the
// catalogue's words, and the ways out that apply. Nothing here touches the file; a restore is the
// caller's, and only when the person chose one.
class BooksProblemViewModel {
 public:
  BooksProblemViewModel(BooksProblemKind kind, std::filesystem::path booksFile,
                        std::vector<BooksBackupChoice> backups, const AppLocalizations& l10n);

  BooksProblemKind kind() const { return kind_; }
  std::string title() const;
  // What happened and what to do, one or two sentences.
  std::string sentence() const;
  // Where the file is: the folder, then the file's name.
  std::string whereText() const;
  std::string fileUnchangedText() const;
  // Whether the window may say the file has not been changed: not when the program wrote into it
  // before the damage was met.
  bool showsFileUnchanged() const { return fileUnchanged_; }
  void setFileUnchanged(bool unchanged) { fileUnchanged_ = unchanged; }
  // The organisation's calendar, when it is known, for the backups' dates.
  void setCalendar(DateType calendar) { calendar_ = calendar; }
  const std::filesystem::path& booksFolder() const { return folder_; }

  // Trying again can mend what the person mends meanwhile (room made, another program closed);
  // damage and a newer format it cannot.
  bool canTryAgain() const;
  bool canRestore() const { return kind_ == BooksProblemKind::damaged; }
  // The backups offered, newest first, each with its date and time to the second (two of one
  // minute must read apart), in the organisation's calendar.
  const std::vector<BooksBackupChoice>& backups() const { return backups_; }
  std::vector<std::string> backupRows() const;
  std::string backupsHeading() const;
  std::string noBackupsText() const;
  // After a restore failed: its sentence, shown under the list.
  void restoreFailed(const std::string& error);
  const std::optional<std::string>& restoreError() const { return restoreError_; }
  // While a restore runs: what the window says meanwhile.
  std::string restoringText() const;
  // Tried again, and the same problem stands: said so, since nothing else in the window changes.
  void triedAgain(BooksProblemKind found);
  const std::optional<std::string>& triedAgainText() const { return triedAgain_; }

  std::string tryAgainLabel() const;
  std::string openFolderLabel() const;
  std::string restoreLabel() const;
  std::string quitLabel() const;

 private:
  BooksProblemKind kind_;
  std::filesystem::path file_;
  std::filesystem::path folder_;
  std::vector<BooksBackupChoice> backups_;
  const AppLocalizations& l10n_;
  std::optional<std::string> restoreError_;
  std::optional<std::string> triedAgain_;
  bool fileUnchanged_ = true;
  DateType calendar_ = DateType::AD;
};

// The automatic backups in `folder` that a restore can offer, newest first, each dated by when it
// was written.
std::vector<BooksBackupChoice> automaticBackupsIn(const std::filesystem::path& folder);

}  // namespace quellix
