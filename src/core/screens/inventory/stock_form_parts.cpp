#include "core/screens/inventory/stock_form_parts.h"
#include "core/screens/pos/shown_failure_text.h"

#include <cctype>

#include "core/l10n/app_localizations.h"
#include "core/screens/pos/decimal_entry.h"
#include "core/util/case_fold.h"
#include "core/util/number_text.h"

namespace quellix::stockform {

std::string keepDecimalInput(std::string_view text) {
  size_t end = 0;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end < text.size() && text[end] == '.') {
    ++end;
    for (int decimals = 0; decimals < 2 && end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]));
         ++decimals) {
      ++end;
    }
  }
  return std::string(text.substr(0, end));
}

std::optional<double> numberOf(std::string_view text) { return DecimalEntry::parse(text).value; }

double numberOrZero(std::string_view text) { return numberOf(text).value_or(0.0); }

std::string plainNumber(double value) { return shortestDoubleText(value); }

std::string twoDecimals(double value) { return fixedDoubleText(value, 2); }

std::optional<std::string> positiveNumberError(std::string_view text, std::string_view empty,
                                               std::string_view invalid) {
  if (text.empty()) return std::string(empty);
  const std::optional<double> value = numberOf(text);
  if (!value || *value <= 0) return std::string(invalid);
  return std::nullopt;
}

std::optional<std::string> nonNegativeNumberError(std::string_view text, std::string_view empty,
                                                  std::string_view invalid) {
  if (text.empty()) return std::string(empty);
  // numberOf refuses a negative text, which is what makes it invalid here.
  if (!numberOf(text)) return std::string(invalid);
  return std::nullopt;
}

std::optional<std::string> trimmedOrNone(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

std::string productOptionSubtitle(const Product& product, const AppLocalizations& l10n) {
  return l10n.stockSkuSummary(plainNumber(product.currentStock), product.unit, product.sku);
}

bool productMatches(const Product& product, std::string_view typed) {
  return containsIgnoringCase(product.name, typed) || containsIgnoringCase(product.sku, typed);
}

std::vector<BatchPick> batchPicksOf(const std::vector<BatchSelection>& picks) {
  std::vector<BatchPick> result;
  result.reserve(picks.size());
  for (const BatchSelection& pick : picks) {
    BatchPick mapped = pick.toBatchPick(1.0);
    // A batch without a number travels without one, not with an empty text.
    if (pick.batchNumber.empty()) mapped.batchNumber.reset();
    result.push_back(std::move(mapped));
  }
  return result;
}

double totalOf(const std::vector<BatchSelection>& picks) {
  double total = 0;
  for (const BatchSelection& pick : picks) total += pick.quantity;
  return total;
}

BatchChoice::Options openQuantityPicker(std::string_view quantityText, const std::vector<BatchSelection>& picks) {
  BatchChoice::Options options;
  options.requiredQuantity = numberOrZero(quantityText);
  options.initialSelections = picks;
  options.mode = BatchChoice::Mode::openQuantity;
  return options;
}

std::string failureText(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return "Exception: " + shownFailureText(failure);
  } catch (...) {
  }
  return "Exception";
}

}  // namespace quellix::stockform
