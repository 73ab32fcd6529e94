#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/accounting/transaction_summary.h"
#include "core/util/error.h"

namespace quellix {

// A ledger cannot be deleted because journal entries other than its own opening balance touch
// it. Screens show `message()` and the entries.
class LedgerHasTransactionsException : public Error {
 public:
  LedgerHasTransactionsException(const std::string& message, int64_t count,
                                 std::vector<TransactionSummary> transactions)
      : Error(message), count_(count), transactions_(std::move(transactions)) {}

  std::string message() const { return what(); }
  int64_t count() const { return count_; }
  const std::vector<TransactionSummary>& transactions() const { return transactions_; }

 private:
  int64_t count_;
  std::vector<TransactionSummary> transactions_;
};

}  // namespace quellix
