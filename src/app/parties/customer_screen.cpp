#include "app/parties/customer_screen.h"

#include "app/parties/customer_history_dialog.h"
#include "core/inventory/party_list_providers.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

// Only the customer list's own names, texts and providers stand here; the vendor list gives its own the
// same way, and the list itself is shared.
CustomerScreen::CustomerScreen(const ScreenContext& context, QWidget* parent)
    : PartyListScreen<Customer>(context,
                                {.objectName = QStringLiteral("CustomerScreen"),
                                 .objectPrefix = QStringLiteral("customer"),
                                 .addButtonName = QStringLiteral("newCustomerButton"),
                                 .emptyIcon = QStringLiteral("users"),
                                 .addLabel = &AppLocalizations::newCustomer,
                                 .searchHint = &AppLocalizations::searchCustomers,
                                 .emptyTitle = &AppLocalizations::noCustomersYet,
                                 .emptyMessage = &AppLocalizations::addCustomerTrackMessage,
                                 .addedToast = &AppLocalizations::customerAddedSuccess,
                                 .updatedToast = &AppLocalizations::customerUpdatedSuccess,
                                 .search = customerSearchQueryProvider,
                                 .page = customerPageProvider,
                                 .list = customerListProvider,
                                 .count = customerCountProvider,
                                 .row = &PartyListRows::customerRow,
                                 .layout = PartyRowDelegate::Layout::customer},
                                parent) {}

void CustomerScreen::showHistory(int row) {
  if (const Customer* customer = shownAt(row)) CustomerHistoryDialog::open(this, context_, *customer);
}

}  // namespace quellix::app
