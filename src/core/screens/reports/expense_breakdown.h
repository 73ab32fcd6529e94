#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quellix {

// One section of the expense ring and its legend row.
struct ExpenseSlice {
  std::string name;
  double amount = 0;
  double percent = 0;  // of the month's total
  uint32_t colour = 0;
  bool operator==(const ExpenseSlice&) const = default;
};

// The month's expenses by ledger, largest first; from six ledgers on, the four largest and
// "Others" for the rest, so the ring stays readable.
class ExpenseBreakdown {
 public:
  static constexpr int kMostShown = 5;
  static constexpr double kWideLayoutFrom = 500;  // wider than this: ring and legend side by side
  // The palette: Material primary 500 shades, taken in turn.
  static const std::vector<uint32_t>& palette();

  explicit ExpenseBreakdown(const std::vector<std::pair<std::string, double>>& expensesByLedger);

  bool empty() const { return slices_.empty(); }
  double total() const { return total_; }
  const std::vector<ExpenseSlice>& slices() const { return slices_; }

  // "30%" on a section above 5 % of the total; nothing on smaller ones.
  static std::optional<std::string> sectionLabel(double percent);
  // Larger sections stand out: above 15 % they are drawn 10 pixels further out.
  static double sectionRadius(double percent, bool wideLayout);
  static bool isWideLayout(double width) { return width > kWideLayoutFrom; }
  // "(12.5%)" after the amount in the legend.
  static std::string legendPercent(double percent);

 private:
  std::vector<ExpenseSlice> slices_;
  double total_ = 0;
};

}  // namespace quellix
