#include "app/pos/pos_screens.h"

#include "app/parties/add_customer_dialog.h"
#include "app/parties/customer_history_dialog.h"
#include "app/pos/cart_pane.h"
#include "app/pos/payment_dialog.h"
#include "app/pos/pos_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerPosScreens(ScreenRegistry& registry) {
  registry.add("POSScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    auto* screen = new POSScreen(*context.container, *context.theme, *context.l10n, parent);
    // The context's pointers live as long as the screen (it is built again on a change of look).
    screen->setPaymentHandler([screen, context](double amountDue) {
      PaymentDialog::open(screen, *context.container, *context.theme, *context.l10n, amountDue);
    });
    // The customer form of the customer screens; it re-reads the customer list itself once the
    // customer is stored, and the pane then chooses the new customer.
    screen->cartPane()->setAddCustomerHandler([screen, context](std::function<void(const Customer&)> added) {
      AddCustomerDialog::open(screen, *context.container, *context.theme, *context.l10n,
                              [added = std::move(added)](std::optional<Customer> stored) {
                                if (stored && added) added(*stored);
                              });
    });
    screen->cartPane()->setCustomerHistoryHandler(
        [screen, context](const Customer& customer) { CustomerHistoryDialog::open(screen, context, customer); });
    return screen;
  });
}

}  // namespace quellix::app
