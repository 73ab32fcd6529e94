#pragma once

#include <string>

namespace quellix {

// How the ledger screens read and show the amounts people type.
class AmountText {
 public:
  // The typed text as a decimal number; 0 for a text that is not one (letters, an empty text,
  // trailing garbage) and for infinities and NaN, which no account can hold.
  static double parse(const std::string& text);
  // An amount as an editor's input shows it: empty for 0, else two decimals ("12.50").
  static std::string inputText(double amount);
};

}  // namespace quellix
