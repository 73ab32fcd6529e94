#pragma once

#include <cstdint>
#include <vector>

#include "core/accounting/account_history_query.h"
#include "core/accounting/account_history_row.h"
#include "core/db/database.h"
#include "core/model/journal_entry.h"

namespace quellix {

// A ledger's statement, read page by page straight from the journal: the organisation's entries
// with at least one line on the ledger, newest date first (the newer id first on equal dates).
// A page reads only its own entries; the balance it starts from is one sum in SQL over the
// older lines, so a long history is never loaded to draw its first page.
class AccountHistory {
 public:
  static constexpr int64_t kPageSize = 20;
  // Pages always read by walking the journal from its newest entry.
  static constexpr int64_t kNearPages = 10;

  static std::vector<AccountHistoryRow> page(db::Database& db, const AccountHistoryQuery& query);
  static int64_t count(db::Database& db, const AccountHistoryQuery& query);

  // What the entry moves the ledger by: its lines on the ledger, debit minus credit.
  static double netOn(const JournalEntry& entry, int64_t ledgerId);

  // The ledger's journal balance before the entry (`date`, `id`) in statement order: the sum of
  // its lines in the organisation's entries that sort below it.
  static double balanceBefore(db::Database& db, const AccountHistoryQuery& query, const DateTime& date, int64_t id);

 private:
  static constexpr const char* kLineIndex = "JournalEntry_lines_ledgerStatement";
  // Adds the index the statement reads its lines through, once per database; not on a read-only one.
  static void ensureIndex(db::Database& db);
  static JournalEntryQuery matching(db::Database& db, const AccountHistoryQuery& query);
};

}  // namespace quellix
