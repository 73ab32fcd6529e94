#pragma once

#include <string>

#include "core/model/invoice.h"

namespace quellix {

class ProviderContainer;
class PurchaseInvoiceForm;

// Stores the form as the organisation's next purchase invoice ("PUR-0001", ...) in one engine
// call, then lets the vendor list be read afresh and forgets the draft the form came from.
// `cashPurchaseName` names the party of a purchase without a vendor. Throws the engine's
// failure, with nothing stored; the form is untouched either way.
Invoice savePurchaseInvoice(ProviderContainer& container, const std::string& orgId, const PurchaseInvoiceForm& form,
                            const std::string& cashPurchaseName);

}  // namespace quellix
