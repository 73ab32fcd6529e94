#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellix {

class AppLocalizations;

// A number typed into one of the point-of-sale fields. Only plain decimals count ("12", "12.",
// ".5", "-3" where negatives are allowed): no exponent, no NaN or Infinity, no grouping. Text the
// field cannot use comes back with what is wrong with it and the sentence that tells the cashier.
struct DecimalEntry {
  enum class Problem {
    none,
    notANumber,  // letters or signs that make no number at all
    negative,    // a number below 0 where none is allowed
    exponent,    // "1e5": a number, but not in plain digits
    tooLarge,    // digits beyond what a double holds
  };

  bool empty = false;           // nothing but blanks
  std::optional<double> value;  // set when the text is a usable number
  Problem problem = Problem::none;
  std::string refusal;  // the problem's sentence (empty when none), in the catalogue's language

  // `l10n` words the refusal; without one it is the English of the catalogue.
  static DecimalEntry parse(std::string_view text, bool allowNegative = false, const AppLocalizations* l10n = nullptr);
};

// The sentence for a problem, from the catalogue.
std::string decimalRefusal(DecimalEntry::Problem problem, const AppLocalizations& l10n);

}  // namespace quellix
