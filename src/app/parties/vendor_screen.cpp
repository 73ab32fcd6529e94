#include "app/parties/vendor_screen.h"

#include <any>

#include "app/parties/vendor_payment_dialog.h"
#include "core/identity/permission_providers.h"
#include "core/inventory/party_list_providers.h"
#include "core/l10n/app_localizations.h"
#include "core/navigation/app_router.h"

namespace quellix::app {

// Only the vendor list's own names, texts and providers stand here; the customer list gives its own the
// same way, and the list itself is shared.
VendorScreen::VendorScreen(const ScreenContext& context, QWidget* parent)
    : PartyListScreen<Vendor>(context,
                              {.objectName = QStringLiteral("VendorScreen"),
                               .objectPrefix = QStringLiteral("vendor"),
                               .addButtonName = QStringLiteral("newVendorButton"),
                               .emptyIcon = QStringLiteral("truck"),
                               .addLabel = &AppLocalizations::newVendor,
                               .searchHint = &AppLocalizations::searchVendors,
                               .emptyTitle = &AppLocalizations::noVendorsYet,
                               .emptyMessage = &AppLocalizations::addVendorTrackMessage,
                               .addedToast = &AppLocalizations::vendorAddedSuccess,
                               .updatedToast = &AppLocalizations::vendorUpdatedSuccess,
                               .search = vendorSearchQueryProvider,
                               .page = vendorPageProvider,
                               .list = vendorListProvider,
                               .count = vendorCountProvider,
                               .row = &PartyListRows::vendorRow,
                               .layout = PartyRowDelegate::Layout::vendor,
                               .payable = true},
                              parent) {}

void VendorScreen::openHistory(int row) {
  if (const Vendor* vendor = shownAt(row)) context_.router->push("/vendors/history", std::any(*vendor));
}

void VendorScreen::showPaymentDialog(int row) {
  const Vendor* vendor = shownAt(row);
  // The button is not drawn for roles that may not pay; a stale tap must not get round that.
  if (!vendor || !context_.container->read(canMakePaymentsProvider)) return;
  QPointer<VendorScreen> self(this);
  VendorPaymentDialog::open(this, context_, *vendor, [self](bool paid) {
    if (self && paid) self->context_.container->invalidate(vendorListProvider);
  });
}

}  // namespace quellix::app
