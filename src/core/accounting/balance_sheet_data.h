#pragma once

#include <vector>

#include "core/model/ledger.h"
#include "core/util/date_time.h"

namespace quellix {

// The position as of the end of a day. Each listed ledger is a copy of the stored one whose
// `currentBalance` is its balance (debit − credit) through that day.
struct BalanceSheetData {
  // Accepted difference between assets and liabilities plus equity.
  static constexpr double kBalancedTolerance = 0.01;

  std::vector<Ledger> assets;
  std::vector<Ledger> liabilities;
  std::vector<Ledger> equity;
  // Debit − credit through the day over every income and expense ledger; its negation is the
  // cumulative profit, which belongs to equity until a year-end close moves it there.
  double incomeExpenseNet = 0;
  DateTime asOfDate;  // 00:00 local of the as-of day

  double totalAssets() const { return sum(assets); }
  double totalLiabilities() const { return -sum(liabilities); }
  double totalEquity() const { return -sum(equity) - incomeExpenseNet; }
  // Assets less liabilities and equity; 0 for balanced books.
  double difference() const { return totalAssets() - (totalLiabilities() + totalEquity()); }
  bool isBalanced() const { return difference() <= kBalancedTolerance && difference() >= -kBalancedTolerance; }

 private:
  static double sum(const std::vector<Ledger>& ledgers) {
    double total = 0;
    for (const Ledger& ledger : ledgers) total += ledger.currentBalance;
    return total;
  }
};

}  // namespace quellix
