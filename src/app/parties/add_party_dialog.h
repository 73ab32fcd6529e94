#pragma once

#include <functional>
#include <optional>

#include "app/theme/theme_data.h"
#include "core/model/customer.h"
#include "core/model/vendor.h"

class QWidget;

namespace quellix {
class AppLocalizations;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

class QuellDialogOverlay;

// Adds a party (`existing` none): name (required), phone, e-mail, address and an opening
// balance; or edits one: its name and contact details, never its balances. `done` gets the
// stored party, or nothing when the dialog is cancelled or dismissed; a failed save keeps the
// dialog open with its error as a toast. `Party` is Customer or Vendor.
template <class Party>
class AddPartyDialog {
 public:
  static QuellDialogOverlay* open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                  const AppLocalizations& l10n, std::function<void(std::optional<Party>)> done,
                                  std::optional<Party> existing = std::nullopt);
};

extern template class AddPartyDialog<Customer>;
extern template class AddPartyDialog<Vendor>;

}  // namespace quellix::app
