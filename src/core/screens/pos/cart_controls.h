#pragma once

#include <optional>
#include <string>

namespace quellix {

class AppLocalizations;

// What the discount field does with a text the cashier typed.
struct DiscountEdit {
  enum class Kind { set, refuse };
  Kind kind = Kind::refuse;
  double amount = 0;    // for set
  std::string message;  // why the text was refused, or why it counts as 0
  bool exceedsSubtotal = false;  // warned by a toast rather than under the field
};

// Empty text removes the discount, and so does text that is no number at all (letters count as 0,
// with the sentence that says why); a plain amount up to the subtotal becomes it; anything else (a
// negative amount or its lone "-", an exponent, more than the subtotal) is refused with its reason
// and the cart keeps its discount. `symbol` is the currency symbol.
DiscountEdit discountEdit(const std::string& text, double subtotal, const std::string& symbol,
                          const AppLocalizations& l10n);

// What the tax-rate field does: a rate from 0 to 100 is set; empty text keeps the rate quietly.
struct TaxRateEdit {
  std::optional<double> rate;
  std::string message;  // why a text was refused
};
TaxRateEdit taxRateEdit(const std::string& text, const AppLocalizations& l10n);

// The text a field must show after the cart's value changed to `value`, or none when what the
// cashier typed already reads as that value (so "12." stays while it is being typed).
std::optional<std::string> discountFieldSync(const std::string& text, double discount);
std::optional<std::string> taxRateFieldSync(const std::string& text, std::optional<double> rate);

// The quantity dialog: a positive plain number, else none (the line stays as it is).
std::optional<double> quantityDialogValue(const std::string& text);

}  // namespace quellix
