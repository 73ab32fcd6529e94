#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/db/database.h"
#include "core/model/expense.h"
#include "core/util/clock.h"

namespace quellix {

class AccountingService;
class AuthService;
class LocalStorageService;

// Expenses paid from a cash or bank ledger, with optional input tax claimed back through
// "Tax Receivable": numbered from the organisation's expense counter, posted in one write
// transaction, voided by a reversal.
class ExpenseService {
 public:
  static constexpr int64_t kPageSize = 20;

  ExpenseService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<AccountingService> accounting,
                 std::shared_ptr<const AuthService> auth, const Clock& clock);

  // Numbers the expense when its number is empty, posts and stores it. On success the expense
  // carries its id, number and journal entry id; on failure nothing is stored and the expense
  // is left as it was given.
  void createExpense(Expense& expense);
  // Marks the expense cancelled and posts the reversal of its entry, dated now.
  void voidExpense(int64_t expenseId);

  // Page `page` (from 1) of the organisation's expenses that are not cancelled, newest first; a
  // non-empty search matches the number, the payee or the notes.
  std::vector<Expense> getExpenses(const std::string& orgId, int64_t page,
                                   const std::optional<std::string>& search) const;
  int64_t getExpensesCount(const std::string& orgId, const std::optional<std::string>& search) const;

  // The largest number made of the digits of any of the organisation's expense numbers,
  // cancelled ones included; 0 when there are none.
  static int64_t maxExpenseNumericSuffix(db::Database& db, const std::string& orgId);

 private:
  // Takes the next number from the organisation's counter, first seeding a counter still at 0
  // from the numbers already stored (after a restore, for example).
  void allocateExpenseNumberInTxn(db::Database& db, Expense& expense) const;
  ExpenseQuery listQuery(const std::string& orgId, const std::optional<std::string>& search) const;

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<const AuthService> auth_;
  const Clock& clock_;
};

}  // namespace quellix
