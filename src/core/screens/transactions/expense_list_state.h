#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/accounting/expense_params.h"
#include "core/model/expense.h"
#include "core/screens/vouchers/paged_search.h"

namespace quellix {

// What the expense list keeps while it is open (the page and the search) and the texts of its rows
// and its void confirmation.
class ExpenseListState : public PagedSearch {
 public:
  ExpenseParams params() const { return ExpenseParams{page(), kPageSize, search()}; }

  static std::string rowTitle(const Expense& expense);
  // "EXP-00001 • <date>".
  static std::string rowSubtitle(const Expense& expense, const std::string& dateText);
  // The notes on one line (line breaks read as blanks); none when there are no notes.
  static std::optional<std::string> notesLine(const Expense& expense);
  static std::string voidConfirmMessage(const Expense& expense);
};

}  // namespace quellix
