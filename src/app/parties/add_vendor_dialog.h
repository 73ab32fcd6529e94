#pragma once

#include <functional>
#include <optional>

#include "app/theme/theme_data.h"
#include "core/model/vendor.h"

class QWidget;

namespace quellix {
class AppLocalizations;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

class QuellDialogOverlay;

// Adds a vendor (`existing` none): name (required), phone, e-mail, address and an opening
// balance (positive: the business owes the vendor); or edits one: its name and contact details,
// never its balances. `done` gets the stored vendor, or nothing when the dialog is cancelled or
// dismissed; a failed save keeps the dialog open with its error as a toast.
class AddVendorDialog {
 public:
  static QuellDialogOverlay* open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                  const AppLocalizations& l10n, std::function<void(std::optional<Vendor>)> done,
                                  std::optional<Vendor> existing = std::nullopt);
};

}  // namespace quellix::app
