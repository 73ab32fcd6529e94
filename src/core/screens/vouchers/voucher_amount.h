#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellix {

// The amount typed into the voucher form. A voucher moves money one way, so only a finite
// number of at least a cent can be saved: 0 (or less than half a cent), a negative amount, NaN or
// Infinity would post an entry that moves nothing or the wrong way.
struct VoucherAmount {
  enum class Problem { none, required, invalidNumber, notPositive };

  Problem problem = Problem::none;
  double value = 0;  // set when there is no problem, in whole cents as the voucher posts it

  // "Required" when empty, "Invalid number" when the text does not read as a decimal number.
  static VoucherAmount check(std::string_view text);

  // The text read as a decimal number (blanks around it allowed, as are a sign and an
  // exponent); none when it is not one. NaN and Infinity read as themselves.
  static std::optional<double> parseDecimal(std::string_view text);
};

}  // namespace quellix
