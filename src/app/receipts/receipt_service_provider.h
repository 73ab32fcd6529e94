#pragma once

#include <memory>

#include "app/receipts/receipt_service.h"
#include "core/state/state.h"

namespace quellix {

// The one receipt service of the program, made on first use; it keeps no state.
inline const auto receiptServiceProvider = Provider<std::shared_ptr<const ReceiptService>>(
    "receiptServiceProvider", [](Ref&) { return std::make_shared<const ReceiptService>(); });

}  // namespace quellix
