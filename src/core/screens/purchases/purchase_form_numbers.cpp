#include "core/screens/purchases/purchase_form_numbers.h"

#include <cctype>

#include "core/screens/pos/decimal_entry.h"
#include "core/util/number_text.h"

namespace quellix {

std::optional<double> PurchaseFormNumbers::read(std::string_view text) {
  return DecimalEntry::parse(text, /*allowNegative=*/true).value;
}

std::string PurchaseFormNumbers::trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

std::string PurchaseFormNumbers::plainText(double value) { return shortestDoubleText(value); }

std::string PurchaseFormNumbers::fixedText(double value, int decimals) { return fixedDoubleText(value, decimals); }

std::string PurchaseFormNumbers::typedAmountPrefix(std::string_view text) {
  std::string kept;
  bool point = false;
  int decimals = 0;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (point && decimals == 2) break;
      if (point) ++decimals;
      kept.push_back(c);
    } else if (c == '.' && !point) {
      point = true;
      kept.push_back(c);
    } else {
      break;
    }
  }
  return kept;
}

}  // namespace quellix
