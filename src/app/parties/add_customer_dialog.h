#pragma once

#include "app/parties/add_party_dialog.h"

namespace quellix::app {

// The customer form; a positive opening balance is what the customer owes the business.
using AddCustomerDialog = AddPartyDialog<Customer>;

}  // namespace quellix::app
