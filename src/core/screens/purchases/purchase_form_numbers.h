#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellix {

// How the purchase invoice form reads and writes its numbers. Text that is no plain decimal
// counts as absent; the callers decide whether absent means 0.
struct PurchaseFormNumbers {
  // Amounts at or below this count as nothing when deciding whether a form holds anything.
  static constexpr double kContentThreshold = 0.0001;

  static std::optional<double> read(std::string_view text);
  static double readOrZero(std::string_view text) { return read(text).value_or(0); }
  static std::string trimmed(std::string_view text);

  // A number that is not money, keeping at least one decimal digit: 5 -> "5.0", 2.5 -> "2.5".
  static std::string plainText(double value);
  // Exactly `decimals` fraction digits: 10 -> "10.00".
  static std::string fixedText(double value, int decimals);

  // What the quantity, cost, tax, discount and amount fields keep of a typed text: its leading
  // digits with at most one point and two decimals ("12.345" -> "12.34", "1a" -> "1").
  static std::string typedAmountPrefix(std::string_view text);
};

}  // namespace quellix
