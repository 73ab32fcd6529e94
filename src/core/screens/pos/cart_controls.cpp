/*
 * Decides what typed discounts, tax rates and quantities do to the cart, and what the fields show
 * when the cart's value changes. All of it rests on DecimalEntry::parse with negatives refused, so
 * only upper limits and zero need checks here. The edit functions go from text to value, the sync
 * functions from value back to text, and none of them keeps state.
 */
#include "core/screens/pos/cart_controls.h"

#include "core/l10n/app_localizations.h"
#include "core/screens/pos/decimal_entry.h"
#include "core/util/number_text.h"

namespace quellix {

DiscountEdit discountEdit(const std::string& text, double subtotal, const std::string& symbol,
                          const AppLocalizations& l10n) {
  const DecimalEntry entry = DecimalEntry::parse(text, /*allowNegative=*/false, &l10n);
  DiscountEdit edit;
  if (entry.empty) {
    edit.kind = DiscountEdit::Kind::set;
    return edit;
  }
  // Must come before the check for a missing value, which would refuse letters instead of setting
  // the discount to 0.
  if (entry.problem == DecimalEntry::Problem::notANumber) {
    edit.kind = DiscountEdit::Kind::set;
    edit.message = entry.refusal;
    return edit;
  }
  // What is left without a value is negative, has an exponent or is too large; kind keeps its
  // default, refuse.
  if (!entry.value) {
    edit.message = entry.refusal;
    return edit;
  }
  // A discount equal to the subtotal passes: with a subtotal of 80, 80 is set and 80.01 is
  // refused.
  if (*entry.value > subtotal) {
    edit.exceedsSubtotal = true;
    edit.message = "Discount cannot exceed subtotal (" + symbol + " " + fixedDoubleText(subtotal, 2) + ")";
    return edit;
  }
  edit.kind = DiscountEdit::Kind::set;
  edit.amount = *entry.value;
  return edit;
}

TaxRateEdit taxRateEdit(const std::string& text, const AppLocalizations& l10n) {
  const DecimalEntry entry = DecimalEntry::parse(text, /*allowNegative=*/false, &l10n);
  TaxRateEdit edit;
  // Neither rate nor message is set, which tells the caller to leave the rate alone.
  if (entry.empty) return edit;
  if (!entry.value) {
    edit.message = entry.refusal;
  } else if (*entry.value > 100) {
    edit.message = std::string(l10n.enterRateFrom0To100());
  } else {
    edit.rate = entry.value;
  }
  return edit;
}

std::optional<std::string> discountFieldSync(const std::string& text, double discount) {
  const DecimalEntry entry = DecimalEntry::parse(text);
  // Blank or unreadable text compares as 0, so it stays while there is no discount. With a
  // discount of 5, the text "12" is replaced by the two-decimal form of 5.
  if (entry.value.value_or(0) == discount) return std::nullopt;
  return discount == 0 ? std::string() : fixedDoubleText(discount, 2);
}

std::optional<std::string> taxRateFieldSync(const std::string& text, std::optional<double> rate) {
  // Compares optionals, so blank text matches a missing rate but not a rate of 0, which is written
  // out.
  if (DecimalEntry::parse(text).value == rate) return std::nullopt;
  return rate ? fixedDoubleText(*rate, 1) : std::string();
}

std::optional<double> quantityDialogValue(const std::string& text) {
  const DecimalEntry entry = DecimalEntry::parse(text);
  if (entry.value && *entry.value > 0) return entry.value;
  return std::nullopt;
}

}  // namespace quellix
