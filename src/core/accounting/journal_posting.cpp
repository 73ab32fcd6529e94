#include "core/accounting/journal_posting.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/model/ledger.h"
#include "core/model/party_balances.h"
#include "core/util/error.h"
#include "core/util/money.h"
#include "core/util/number_text.h"

namespace quellix::journal_posting {

double roundToCentsAndCheck(JournalEntry& entry) {
  double debit = 0;
  double credit = 0;
  for (const JournalLine& line : entry.lines) {
    debit += line.debit;
    credit += line.credit;
  }
  // A NaN or infinite side would poison every balance it touched.
  if (!std::isfinite(debit) || !std::isfinite(credit)) {
    throw Error("Transaction is not balanced! Debit: " + shortestDoubleText(debit) +
                ", Credit: " + shortestDoubleText(credit));
  }
  int64_t debitCents = 0;
  int64_t creditCents = 0;
  for (JournalLine& line : entry.lines) {
    const int64_t lineDebit = money::toCents(line.debit);
    const int64_t lineCredit = money::toCents(line.credit);
    line.debit = money::fromCents(lineDebit);
    line.credit = money::fromCents(lineCredit);
    debitCents += lineDebit;
    creditCents += lineCredit;
  }
  if (debitCents != creditCents) {
    throw Error("Transaction is not balanced! Debit: " + shortestDoubleText(money::fromCents(debitCents)) +
                ", Credit: " + shortestDoubleText(money::fromCents(creditCents)));
  }
  return money::fromCents(debitCents);
}

void moveLedgers(db::Database& db, const JournalEntry& entry) {
  auto ledgers = db.collection<Ledger>();
  std::vector<int64_t> moved;
  for (const JournalLine& line : entry.lines) {
    if (!line.ledgerId) continue;
    // Read afresh for every line, so two lines on one ledger both count.
    std::optional<Ledger> ledger = ledgers.get(*line.ledgerId);
    if (!ledger) continue;
    ledger->currentBalance += line.debit - line.credit;
    ledgers.put(*ledger);
    moved.push_back(ledger->id);
  }
  PartyBalances::followLedgers(db, moved);
}

}  // namespace quellix::journal_posting
