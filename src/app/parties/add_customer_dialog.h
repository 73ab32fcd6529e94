#pragma once

#include <functional>
#include <optional>

#include "app/theme/theme_data.h"
#include "core/model/customer.h"

class QWidget;

namespace quellix {
class AppLocalizations;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

class QuellDialogOverlay;

// Adds a customer (`existing` none): name (required), phone, e-mail, address and an opening
// balance (positive: the customer owes the business); or edits one: its name and contact
// details, never its balances. `done` gets the stored customer, or nothing when the dialog is
// cancelled or dismissed; a failed save keeps the dialog open with its error as a toast.
class AddCustomerDialog {
 public:
  static QuellDialogOverlay* open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                  const AppLocalizations& l10n, std::function<void(std::optional<Customer>)> done,
                                  std::optional<Customer> existing = std::nullopt);
};

}  // namespace quellix::app
