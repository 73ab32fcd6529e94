/*
 * Turns the typed amount into a number of whole cents, or into the reason it cannot be used. check
 * hands the text to parseDecimal, which trims it, takes off the sign and lets from_chars read the
 * rest; the number is then rounded and must stay above zero. The result's value keeps its 0
 * whenever a problem is set.
 */
#include "core/screens/vouchers/voucher_amount.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/screens/vouchers/blank_trim.h"
#include "core/util/money.h"

namespace quellix {

std::optional<double> VoucherAmount::parseDecimal(std::string_view text) {
  text = trimBlanks(text);
  bool negative = false;
  // from_chars takes no plus sign, so the sign comes off by hand. Only one is removed: "+-5"
  // leaves "-5", which the first-character test below refuses.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
  if (text == "Infinity") return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  // Only digits, a point and an exponent: from_chars alone would also take "inf" and "nan".
  if (!(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value untouched here, so without this branch "1e999" would read as 0.
  if (error == std::errc::result_out_of_range) {
    value = std::numeric_limits<double>::infinity();
  } else if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

VoucherAmount VoucherAmount::check(std::string_view text) {
  VoucherAmount result;
  // Tested before trimming, so blanks alone are not "required": parseDecimal trims them to nothing
  // and the answer is invalidNumber.
  if (text.empty()) {
    result.problem = Problem::required;
    return result;
  }
  const std::optional<double> value = parseDecimal(text);
  if (!value) {
    result.problem = Problem::invalidNumber;
  } else if (!money::countable(*value) || money::roundToCents(*value) <= 0) {
    // Posted in whole cents: an amount that rounds to none would post nothing.
    result.problem = Problem::notPositive;
  } else {
    result.value = money::roundToCents(*value);
  }
  return result;
}

}  // namespace quellix
