/*
 * Reduces a month's ledger totals to a few coloured slices in the constructor, and holds the
 * drawing rules for them as static functions of a slice's percentage. The total is taken before
 * small ledgers are merged, so the percentages refer to all expenses.
 */
#include "core/screens/reports/expense_breakdown.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quellix {

const std::vector<uint32_t>& ExpenseBreakdown::palette() {
  static const std::vector<uint32_t> colours = {
      0xFFF44336, 0xFFE91E63, 0xFF9C27B0, 0xFF673AB7, 0xFF3F51B5, 0xFF2196F3, 0xFF03A9F4, 0xFF00BCD4, 0xFF009688,
      0xFF4CAF50, 0xFF8BC34A, 0xFFCDDC39, 0xFFFFEB3B, 0xFFFFC107, 0xFFFF9800, 0xFFFF5722, 0xFF795548, 0xFF607D8B};
  return colours;
}

ExpenseBreakdown::ExpenseBreakdown(const std::vector<std::pair<std::string, double>>& expensesByLedger) {
  std::vector<std::pair<std::string, double>> sorted = expensesByLedger;
  // Stable, so ledgers with equal amounts keep the order they came in, and so do their colours.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& entry : sorted) total_ += entry.second;
  std::vector<std::pair<std::string, double>> shown;
  if (static_cast<int>(sorted.size()) <= kMostShown) {
    shown = sorted;
  } else {
    // Amounts 50, 20, 10, 8, 7, 5 give the first four as they are and "Others" with 12, five
    // slices in all.
    shown.assign(sorted.begin(), sorted.begin() + (kMostShown - 1));
    double others = 0;
    for (auto it = sorted.begin() + (kMostShown - 1); it != sorted.end(); ++it) others += it->second;
    shown.emplace_back("Others", others);
  }
  const std::vector<uint32_t>& colours = palette();
  for (size_t i = 0; i < shown.size(); ++i) {
    // A total of 0 would divide by zero, so every slice then gets 0 percent.
    const double percent = total_ == 0 ? 0 : shown[i].second / total_ * 100;
    slices_.push_back(ExpenseSlice{shown[i].first, shown[i].second, percent, colours[i % colours.size()]});
  }
}

std::optional<std::string> ExpenseBreakdown::sectionLabel(double percent) {
  if (!(percent > 5)) return std::nullopt;
  return std::to_string(static_cast<long long>(std::round(percent))) + "%";
}

double ExpenseBreakdown::sectionRadius(double percent, bool wideLayout) {
  const double base = wideLayout ? 40 : 50;
  return percent > 15 ? base + 10 : base;
}

std::string ExpenseBreakdown::legendPercent(double percent) {
  char text[48];
  // Rounded before printing so that halves go away from zero: 12.25 gives 12.3, where printf alone
  // may print 12.2.
  std::snprintf(text, sizeof text, "(%.1f%%)", std::round(percent * 10) / 10);
  return text;
}

}  // namespace quellix
