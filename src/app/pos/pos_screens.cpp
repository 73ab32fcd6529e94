#include "app/pos/pos_screens.h"

#include "app/pos/payment_dialog.h"
#include "app/pos/pos_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerPosScreens(ScreenRegistry& registry) {
  registry.add("POSScreen", [](const ScreenContext& context, const RoutePage&) -> QWidget* {
    auto* screen = new POSScreen(*context.container, *context.theme, *context.l10n);
    // The context's pointers live as long as the screen (it is built again on a change of look).
    screen->setPaymentHandler([screen, context](double amountDue) {
      PaymentDialog::open(screen, *context.container, *context.theme, *context.l10n, amountDue);
    });
    return screen;
  });
}

}  // namespace quellix::app
