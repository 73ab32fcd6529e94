#pragma once

#include <cstdint>
#include <optional>

#include "core/model/enums.h"

namespace quellix {

// One part of the payment of a sale or purchase; never stored. The invoice service turns each
// part into a payment line of the document's journal entry.
struct PaymentAllocation {
  PaymentMethod method = PaymentMethod::cash;
  double amount = 0;
  // The ledger that receives a bank or cheque part; the others go to the cash ledger.
  std::optional<int64_t> ledgerId;

  // Each argument that is given replaces its field; an absent one keeps it, so a copy can never
  // drop the ledger.
  PaymentAllocation copyWith(std::optional<PaymentMethod> newMethod = std::nullopt,
                             std::optional<double> newAmount = std::nullopt,
                             std::optional<int64_t> newLedgerId = std::nullopt) const {
    return PaymentAllocation{newMethod.value_or(method), newAmount.value_or(amount),
                             newLedgerId ? newLedgerId : ledgerId};
  }
};

}  // namespace quellix
