#include "core/screens/parties/customer_history_rules.h"

#include <algorithm>
#include <cctype>

#include "core/util/enum_info.h"

namespace quellix {

std::string CustomerHistoryRules::statusText(InvoiceStatus status) {
  std::string text(enumName(status));
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

CustomerHistoryRules::StatusTone CustomerHistoryRules::statusTone(InvoiceStatus status) {
  switch (status) {
    case InvoiceStatus::paid:
      return StatusTone::success;
    case InvoiceStatus::partiallyPaid:
      return StatusTone::warning;
    case InvoiceStatus::cancelled:
      return StatusTone::hint;
    case InvoiceStatus::overdue:
      return StatusTone::error;
    case InvoiceStatus::draft:
    case InvoiceStatus::confirmed:
      break;
  }
  return StatusTone::primary;
}

bool CustomerHistoryRules::showsContactBlock(const Customer& customer) {
  return (customer.phone && !customer.phone->empty()) || (customer.address && !customer.address->empty());
}

}  // namespace quellix
