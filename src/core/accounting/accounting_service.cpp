#include "core/accounting/accounting_service.h"

#include <cmath>
#include <utility>

#include "core/platform/auth_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/number_text.h"

namespace quellix {

AccountingService::AccountingService(std::shared_ptr<LocalStorageService> storage,
                                     std::shared_ptr<const AuthService> auth, const Clock& clock)
    : storage_(std::move(storage)), auth_(std::move(auth)), clock_(clock) {
  if (!storage_) throw Error("The accounting service needs the database service.");
}

db::Database& AccountingService::database() const { return storage_->database(); }

CreatorAttribution AccountingService::creatorAttribution() const { return CreatorAttribution::current(auth_.get()); }

void AccountingService::postEntry(db::Database& db, JournalEntry& entry) {
  double debit = 0;
  double credit = 0;
  for (const JournalLine& line : entry.lines) {
    debit += line.debit;
    credit += line.credit;
  }
  // Written so that a NaN or infinite side fails too: such an entry would poison every balance
  // it touched.
  if (!(std::fabs(debit - credit) <= kBalanceTolerance)) {
    throw Error("Transaction is not balanced! Debit: " + shortestDoubleText(debit) +
                ", Credit: " + shortestDoubleText(credit));
  }
  entry.totalAmount = debit;

  auto entries = db.collection<JournalEntry>();
  auto ledgers = db.collection<Ledger>();
  entries.put(entry);
  for (const JournalLine& line : entry.lines) {
    if (!line.ledgerId) continue;
    // Read afresh for every line, so two lines on one ledger both count.
    auto ledger = ledgers.get(*line.ledgerId);
    if (!ledger) continue;
    ledger->currentBalance += line.debit - line.credit;
    ledgers.put(*ledger);
  }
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
