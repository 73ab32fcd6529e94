#include "core/screens/pos/decimal_entry.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace quellix {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

DecimalEntry refused(std::string reason) {
  DecimalEntry entry;
  entry.refusal = std::move(reason);
  return entry;
}

}  // namespace

DecimalEntry DecimalEntry::parse(std::string_view text, bool allowNegative) {
  const std::string_view body = trimmed(text);
  if (body.empty()) {
    DecimalEntry entry;
    entry.empty = true;
    return entry;
  }
  size_t at = 0;
  const bool negative = body[0] == '-';
  if (negative) ++at;
  size_t digits = 0;
  bool point = false;
  for (; at < body.size(); ++at) {
    const char c = body[at];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else if (c == 'e' || c == 'E') {
      return refused("Write the number in plain digits, without an exponent");
    } else {
      return refused("Enter a number");
    }
  }
  if (digits == 0) return refused("Enter a number");
  if (negative && !allowNegative) return refused("Enter a number that is not negative");
  // The text is plain digits by now, so strtod reads exactly it; only its size can still fail.
  const std::string plain(body);
  const double value = std::strtod(plain.c_str(), nullptr);
  if (!std::isfinite(value)) return refused("The number is too large");
  DecimalEntry entry;
  entry.value = value == 0 ? 0.0 : value;  // "-0" reads as 0
  return entry;
}

}  // namespace quellix
