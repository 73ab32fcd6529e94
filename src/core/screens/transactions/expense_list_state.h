#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/accounting/expense_params.h"
#include "core/model/expense.h"

namespace quellix {

// What the expense list keeps while it is open (the page and the search) and the texts of its rows
// and its void confirmation.
class ExpenseListState {
 public:
  static constexpr int64_t kPageSize = 20;

  int64_t page() const { return page_; }
  const std::optional<std::string>& search() const { return search_; }

  // Every change of the search input: the trimmed text, none when that is empty; back to page 1.
  void onSearchInput(const std::string& input);
  void onPageChosen(int64_t page) { page_ = page < 1 ? 1 : page; }

  ExpenseParams params() const { return ExpenseParams{page_, kPageSize, search_}; }

  // The count over 20 a page, rounded up.
  static int64_t pageCount(int64_t count) { return count <= 0 ? 0 : (count + kPageSize - 1) / kPageSize; }
  static std::string rowTitle(const Expense& expense);
  // "EXP-00001 • <date>".
  static std::string rowSubtitle(const Expense& expense, const std::string& dateText);
  // The notes on one line (line breaks read as blanks); none when there are no notes.
  static std::optional<std::string> notesLine(const Expense& expense);
  static std::string voidConfirmMessage(const Expense& expense);

 private:
  int64_t page_ = 1;
  std::optional<std::string> search_;
};

}  // namespace quellix
