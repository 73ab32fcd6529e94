#include "core/screens/pos/shown_failure_text.h"

#include <string_view>

#include "core/db/errors.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

namespace {

bool isStorageFailure(const std::exception& failure) {
  return dynamic_cast<const db::UniqueConstraintError*>(&failure) != nullptr ||
         dynamic_cast<const db::StorageError*>(&failure) != nullptr;
}

db::StorageFault faultOf(const std::exception& failure) {
  const auto* storage = dynamic_cast<const db::StorageError*>(&failure);
  return storage != nullptr ? storage->fault() : db::StorageFault::other;
}

// Our sentences for a failure of the database, written or read. A failure that trying again
// cannot mend (a full disk, a folder that cannot be written, damage) names its cause instead of
// asking for another try.
struct StorageTexts {
  std::string_view notStored;
  std::string_view notRead;
  std::string_view diskFull;
  std::string_view readOnly;
  std::string_view readOnlyFile;
  std::string_view damagedWrite;
  std::string_view damagedRead;
};

StorageTexts englishTexts() {
  return {"The changes could not be stored. Please try again.",
          "The records could not be read. Please try again.",
          "The changes could not be stored: the disk that holds your books is full. Make room on it first.",
          "The changes could not be stored: the folder that holds your books cannot be written to.",
          "The changes could not be stored: the file that holds your books cannot be written to.",
          "The changes could not be stored: the file that holds your books is damaged. Restore one of its backups.",
          "The records could not be read: the file that holds your books is damaged. Restore one of its backups."};
}

StorageTexts cataloguedTexts(const AppLocalizations& l10n) {
  return {l10n.changesNotStored(),         l10n.recordsNotRead(),          l10n.changesNotStoredDiskFull(),
          l10n.changesNotStoredReadOnly(), l10n.changesNotStoredFileReadOnly(), l10n.changesNotStoredDamaged(),
          l10n.recordsNotReadDamaged()};
}

std::string storageText(const std::exception& failure, const StorageTexts& texts, bool reading) {
  switch (faultOf(failure)) {
    case db::StorageFault::full: return std::string(texts.diskFull);
    case db::StorageFault::readOnly: return std::string(texts.readOnly);
    case db::StorageFault::readOnlyFile: return std::string(texts.readOnlyFile);
    case db::StorageFault::damaged: return std::string(reading ? texts.damagedRead : texts.damagedWrite);
    default: return std::string(reading ? texts.notRead : texts.notStored);
  }
}

std::string textOf(const std::exception_ptr& failure, const StorageTexts& texts, bool reading) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return isStorageFailure(e) ? storageText(e, texts, reading) : std::string(e.what());
  } catch (...) {
  }
  return "Unknown error.";
}

}  // namespace

std::string shownFailureText(const std::exception& failure) {
  return isStorageFailure(failure) ? storageText(failure, englishTexts(), false) : std::string(failure.what());
}

std::string shownFailureText(const std::exception& failure, const AppLocalizations& l10n) {
  return isStorageFailure(failure) ? storageText(failure, cataloguedTexts(l10n), false) : std::string(failure.what());
}

std::string shownFailureText(const std::exception_ptr& failure, const AppLocalizations& l10n) {
  return textOf(failure, cataloguedTexts(l10n), false);
}

std::string shownReadFailureText(const std::exception_ptr& failure, const AppLocalizations& l10n) {
  return textOf(failure, cataloguedTexts(l10n), true);
}

std::string shownReadFailureText(const std::exception_ptr& failure) { return textOf(failure, englishTexts(), true); }

}  // namespace quellix
