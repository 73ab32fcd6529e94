#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellix {

// A number typed into one of the point-of-sale fields. Only plain decimals count ("12", "12.",
// ".5", "-3" where negatives are allowed): no exponent, no NaN or Infinity, no grouping. Text the
// field cannot use comes back with the sentence that tells the cashier why.
struct DecimalEntry {
  bool empty = false;           // nothing but blanks
  std::optional<double> value;  // set when the text is a usable number
  std::string refusal;          // set when it is not (and not empty)

  static DecimalEntry parse(std::string_view text, bool allowNegative = false);
};

}  // namespace quellix
