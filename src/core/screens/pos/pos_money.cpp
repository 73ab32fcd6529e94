#include "core/screens/pos/pos_money.h"

#include <string>

#include "core/formatting/currency.h"
#include "core/util/number_text.h"

namespace quellix {

MoneyFormat posMoneyFormat(std::string_view currencyCode) {
  return MoneyFormat::create("en_US", getCurrencySymbol(currencyCode), 2);
}

std::string shortQuantityText(double value) {
  std::string text = shortestDoubleText(value);
  if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
  return text;
}

}  // namespace quellix
