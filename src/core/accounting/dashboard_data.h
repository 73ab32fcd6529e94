#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/model/journal_entry.h"

namespace quellix {

// One set of the home dashboard's figures, all derived from the journal and the chart of accounts.
struct DashboardData {
  double todayIncome = 0;   // credit − debit of today's lines on income ledgers, up to now
  double todayExpense = 0;  // debit − credit of today's lines on expense ledgers, up to now
  double todayNet = 0;      // todayIncome − todayExpense
  // Month to date, per expense ledger name: the lines' debit − credit where that is above 0. Names
  // in the order they first appear; ledgers of one name share a row.
  std::vector<std::pair<std::string, double>> monthExpenseByLedger;
  std::vector<JournalEntry> recentEntries;   // today's, newest first, at most 10
  std::vector<JournalEntry> incomeEntries;   // today's with an income line, oldest record first
  std::vector<JournalEntry> expenseEntries;  // today's with an expense line, oldest record first

  // No organisation: zeros and empty lists.
  static DashboardData empty() { return {}; }
};

}  // namespace quellix
