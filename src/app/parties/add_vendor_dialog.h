#pragma once

#include "app/parties/add_party_dialog.h"

namespace quellix::app {

// The vendor form; a positive opening balance is what the business owes the vendor.
using AddVendorDialog = AddPartyDialog<Vendor>;

}  // namespace quellix::app
