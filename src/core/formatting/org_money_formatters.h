#pragma once

#include <string>
#include <string_view>

#include "core/formatting/money_format.h"

namespace quellix {

// Amounts in the organisation's currency: full (`currencyFormat`) and compact for chart labels
// and summary figures (`compactFormat`). Built anew whenever the organisation's currency changes.
class OrgMoneyFormatters {
 public:
  explicit OrgMoneyFormatters(std::string_view currencyCode = "NPR");
  OrgMoneyFormatters(MoneyFormat currencyFormat, MoneyFormat compactFormat);

  const MoneyFormat& currencyFormat() const { return currencyFormat_; }
  const MoneyFormat& compactFormat() const { return compactFormat_; }
  std::string format(double amount) const { return currencyFormat_.format(amount); }

 private:
  MoneyFormat currencyFormat_;
  MoneyFormat compactFormat_;
};

}  // namespace quellix
