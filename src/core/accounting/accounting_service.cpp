#include "core/accounting/accounting_service.h"

#include <utility>

#include "core/accounting/journal_posting.h"
#include "core/platform/auth_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"

namespace quellix {

AccountingService::AccountingService(std::shared_ptr<LocalStorageService> storage,
                                     std::shared_ptr<const AuthService> auth, const Clock& clock)
    : storage_(std::move(storage)), auth_(std::move(auth)), clock_(clock) {
  if (!storage_) throw Error("The accounting service needs the database service.");
}

db::Database& AccountingService::database() const { return storage_->database(); }

CreatorAttribution AccountingService::creatorAttribution() const { return CreatorAttribution::current(auth_.get()); }

void AccountingService::postEntry(db::Database& db, JournalEntry& entry) {
  entry.totalAmount = journal_posting::roundToCentsAndCheck(entry);
  db.collection<JournalEntry>().put(entry);
  journal_posting::moveLedgers(db, entry);
}

void AccountingService::recordTransaction(JournalEntry& entry) {
  db::Database& db = database();
  JournalEntry posted = entry;
  db.write([&] { postEntry(db, posted); });
  entry = std::move(posted);
}

void AccountingService::recordJournalEntry(JournalEntry& entry) {
  db::Database& db = database();
  if (!db.inWriteTransaction()) {
    throw Error("A journal entry can only be recorded inside a write transaction.");
  }
  // Joining the caller's transaction means a failure half-way abandons all of it, even if the
  // caller catches the error and goes on.
  db.write([&] { postEntry(db, entry); });
}

}  // namespace quellix
