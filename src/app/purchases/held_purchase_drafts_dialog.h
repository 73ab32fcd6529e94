#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/theme/theme_data.h"

class QWidget;

namespace quellix {
class AppLocalizations;
class ProviderContainer;
}  // namespace quellix

namespace quellix::app {

class QuellDialogOverlay;

// The list of parked purchase invoices, following the drafts while it is open: restore one
// (the dialog closes) or discard it (the dialog stays).
class HeldPurchaseDraftsDialog {
 public:
  struct Handlers {
    // The name of a loaded vendor, none when the page has no such vendor.
    std::function<std::optional<std::string>(int64_t vendorId)> vendorName;
    // Runs after the dialog has closed.
    std::function<void(size_t index)> restore;
  };

  static QuellDialogOverlay* open(QWidget* context, ProviderContainer& container, const ThemeData& theme,
                                  const AppLocalizations& l10n, Handlers handlers);
};

}  // namespace quellix::app
