#pragma once

#include <string_view>

#include "core/formatting/money_format.h"

namespace quellix {

// Money on the point-of-sale screens: the organisation's currency symbol and exactly two
// decimals, in the default number locale whatever the currency's own digits.
MoneyFormat posMoneyFormat(std::string_view currencyCode);

// A number that is not money in its shortest decimal text, without a fraction when it is whole
// ("12", "2.5").
std::string shortQuantityText(double value);

}  // namespace quellix
