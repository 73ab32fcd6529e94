#pragma once

#include <cstdint>
#include <vector>

#include "core/db/database.h"

namespace quellix {

// A customer's or a vendor's balance is its own ledger's, whoever posts to that ledger (a sale, a
// return, a void, a voucher, a journal entry, a payment): a customer owes what its ledger holds,
// and a vendor is owed minus what its ledger holds. A party without a ledger of its own keeps a
// balance of its own, which the shared receivable or payable carries.
class PartyBalances {
 public:
  // The parties whose own ledger is one of `ledgerIds` take that ledger's balance. Inside the
  // caller's write transaction, after the ledgers moved.
  static void followLedgers(db::Database& db, const std::vector<int64_t>& ledgerIds);

  // Books kept before every posting moved the parties with their ledgers can disagree: each party
  // whose ledger exists takes that ledger's balance. Run once when such books are first opened, and
  // by every restore of a backup before it commits. Inside the caller's write transaction when
  // there is one.
  static void reconcile(db::Database& db);
  // Whether `reconcile` has run on this database.
  static bool reconciled(db::Database& db);
};

}  // namespace quellix
