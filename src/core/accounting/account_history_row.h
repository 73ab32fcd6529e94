#pragma once

#include "core/model/journal_entry.h"

namespace quellix {

// One line of a ledger's statement: the journal entry that posts to the ledger and the ledger's
// balance (debit minus credit over the journal) once that entry is counted.
struct AccountHistoryRow {
  JournalEntry entry;
  double balanceAfter = 0;
};

}  // namespace quellix
