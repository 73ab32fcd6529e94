#include "core/screens/transactions/expense_list_state.h"

namespace quellix {

std::string ExpenseListState::rowTitle(const Expense& expense) { return expense.payeeName.value_or("No Payee"); }

std::string ExpenseListState::rowSubtitle(const Expense& expense, const std::string& dateText) {
  return expense.expenseNumber + " • " + dateText;
}

std::optional<std::string> ExpenseListState::notesLine(const Expense& expense) {
  if (!expense.notes || expense.notes->empty()) return std::nullopt;
  std::string line = *expense.notes;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

std::string ExpenseListState::voidConfirmMessage(const Expense& expense) {
  return "Are you sure you want to void this expense (" + expense.expenseNumber +
         ")? This will reverse the journal entries. This action cannot be undone.";
}

}  // namespace quellix
