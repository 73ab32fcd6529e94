#pragma once

#include <cstdint>
#include <string>

#include "core/model/customer.h"
#include "core/model/enums.h"
#include "core/screens/parties/party_history_query.h"

namespace quellix {

// The rules of the customer purchase history dialog.
class CustomerHistoryRules {
 public:
  static constexpr int64_t kPageSize = kPartyHistoryPageSize;

  // The colours of the status badge, from the theme.
  enum class StatusTone { primary, success, warning, hint, error };

  // The status's name in capitals: PAID, PARTIALLYPAID, CANCELLED.
  static std::string statusText(InvoiceStatus status);
  static StatusTone statusTone(InvoiceStatus status);
  // A cancelled invoice has nothing left to void.
  static bool offersVoid(InvoiceStatus status) { return status != InvoiceStatus::cancelled; }

  // The count over 20 a page, rounded up; 1 for none.
  static int64_t pageCount(int64_t count) { return partyHistoryPageCount(count); }
  // The phone and address row (with the e-mail under it) shows only when the customer has a
  // phone or an address.
  static bool showsContactBlock(const Customer& customer);
};

}  // namespace quellix
