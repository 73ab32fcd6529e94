#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/util/date_time.h"

namespace quellix {

// Amounts under ledger names, in the order the names first appear; ledgers that share a name
// share one row.
using AmountsByName = std::vector<std::pair<std::string, double>>;

// Revenue and expenses of a period, each in its natural sign.
struct IncomeStatementData {
  AmountsByName revenue;   // credit − debit of the period's lines on income ledgers
  AmountsByName expenses;  // debit − credit of the period's lines on expense ledgers
  DateTime startDate;
  DateTime endDate;

  double totalRevenue() const { return sum(revenue); }
  double totalExpenses() const { return sum(expenses); }
  double netProfit() const { return totalRevenue() - totalExpenses(); }

  static void add(AmountsByName& amounts, const std::string& name, double amount) {
    for (auto& [existing, value] : amounts) {
      if (existing == name) {
        value += amount;
        return;
      }
    }
    amounts.emplace_back(name, amount);
  }

 private:
  static double sum(const AmountsByName& amounts) {
    double total = 0;
    for (const auto& [name, value] : amounts) total += value;
    return total;
  }
};

}  // namespace quellix
