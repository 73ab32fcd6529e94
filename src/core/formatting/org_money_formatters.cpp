#include "core/formatting/org_money_formatters.h"

#include <utility>

namespace quellix {

OrgMoneyFormatters::OrgMoneyFormatters(std::string_view currencyCode)
    : currencyFormat_(moneyNumberFormat(currencyCode)), compactFormat_(compactMoneyNumberFormat(currencyCode)) {}

OrgMoneyFormatters::OrgMoneyFormatters(MoneyFormat currencyFormat, MoneyFormat compactFormat)
    : currencyFormat_(std::move(currencyFormat)), compactFormat_(std::move(compactFormat)) {}

}  // namespace quellix
