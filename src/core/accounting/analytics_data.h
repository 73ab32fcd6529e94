#pragma once

#include <string>

#include "core/util/date_time.h"

namespace quellix {

// The results of the analytics figures. Plain values, computed on request and never stored.

// One age band of open invoices: "Current", "1-30 Days", "31-60 Days", "61-90 Days", "> 90 Days".
struct AgingBucket {
  std::string label;
  double amount = 0;
  bool operator==(const AgingBucket&) const = default;
};

// Ledger balances as stored (debit minus credit), so payables normally come out negative.
struct ConsolidatedBalancesData {
  double totalPayables = 0;
  double vendorPayables = 0;
  double otherPayables = 0;
  double totalReceivables = 0;
  double customerReceivables = 0;
  double otherReceivables = 0;
  bool operator==(const ConsolidatedBalancesData&) const = default;
};

// The year to date.
struct FinancialHealthData {
  double sales = 0;
  double netProfit = 0;
  double netMarginPercent = 0;
  bool operator==(const FinancialHealthData&) const = default;
};

struct TopPerformer {
  std::string name;
  double amount = 0;
  bool operator==(const TopPerformer&) const = default;
};

struct InventoryHealthData {
  int healthyCount = 0;
  int lowStockCount = 0;
  int outOfStockCount = 0;
  double totalStockValue = 0;
  bool operator==(const InventoryHealthData&) const = default;
};

// A day's or a month's sales; `date` is the start of the day or month.
struct SalesDataPoint {
  DateTime date;
  double amount = 0;
  bool operator==(const SalesDataPoint&) const = default;
};

struct ProfitabilityDataPoint {
  DateTime periodStart;
  double income = 0;
  double expense = 0;
  bool operator==(const ProfitabilityDataPoint&) const = default;
};

}  // namespace quellix
