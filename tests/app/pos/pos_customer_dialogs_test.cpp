/*
 * Drives the two customer buttons of the cart through real clicks and key presses, in one test
 * whose parts build on each other. It first fills in and saves the customer form, then checks the
 * result in the cart state, the database, the customer field and the toast. After that it replaces
 * the chosen customer with a seeded one and opens the history dialog. Each click that opens or
 * closes a dialog is followed by settle() before the dialog is looked up. Both halves also run
 * their dialog through forEachLook, which takes a callback that opens the dialog afresh.
 */
#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/kit/app_toast_host.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/parties/customer_history_dialog.h"
#include "app/pos/cart_pane.h"
#include "app/pos/customer_picker.h"
#include "app/pos/pos_screen.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/model/customer.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

// Searches from the last overlay found back to the first and skips finished ones, because a closed
// overlay can still be among the window's children. With one finished and one open overlay it
// returns the open one; with none open it returns null, which the test also uses to prove that a
// dialog has closed.
QuellDialogOverlay* openPosDialog(QWidget* window) {
  const auto overlays = window->findChildren<QuellDialogOverlay*>();
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
    if (!(*it)->isFinished()) return *it;
  }
  return nullptr;
}

// Gives an empty string when no toast is current, so a comparison fails instead of reading through
// a null pointer.
QString currentPosToast(QWidget* widget) {
  const ToastRequest* current = AppToastHost::forWidget(widget)->queue().current();
  return current ? QString::fromStdString(current->message) : QString();
}

}  // namespace

// The cart's two customer buttons on the point of sale as the program builds it: "Add New
// Customer" stores a customer through the customer form and chooses her for the sale; "History"
// shows the chosen customer's invoices.
class PosCustomerDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void addsAndChoosesACustomerThenShowsAHistory() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<POSScreen*>(env.open("/pos"));
    QVERIFY(screen);
    CartPane* cart = screen->cartPane();
    QVERIFY(cart->addCustomerButton()->isVisible());
    QVERIFY(!cart->historyButton()->isVisible());  // no customer chosen yet

    QTest::mouseClick(cart->addCustomerButton(), Qt::LeftButton);
    env.settle();
    QuellDialogOverlay* form = openPosDialog(screen->window());
    QVERIFY(form);
    auto* name = form->findChild<CustomTextField*>(QStringLiteral("customerNameField"));
    QVERIFY(name);
    QTest::keyClicks(name->input(), QStringLiteral("Maya Rai"));
    QTest::keyClicks(form->findChild<CustomTextField*>(QStringLiteral("customerPhoneField"))->input(),
                     QStringLiteral("9800000001"));
    // The callback closes the open form, opens the screen again and types the name anew, since a
    // fresh form starts without it. It also reassigns the captured screen and form, so the earlier
    // pointers are not used again. The phone is not retyped.
    env.forEachLook(*screen->window(), QStringLiteral("pos_add_customer"), [&]() -> QWidget* {
      if (QuellDialogOverlay* shown = openPosDialog(env.shownScreen()->window())) shown->finish(std::nullopt);
      env.settle();
      screen = qobject_cast<POSScreen*>(env.open("/pos"));
      QTest::mouseClick(screen->cartPane()->addCustomerButton(), Qt::LeftButton);
      env.settle();
      form = openPosDialog(screen->window());
      QTest::keyClicks(form->findChild<CustomTextField*>(QStringLiteral("customerNameField"))->input(),
                       QStringLiteral("Maya Rai"));
      return screen->window();
    });
    // The cart pane belongs to the screen that was opened first, so screen, cart and form are all
    // fetched again before saving.
    screen = qobject_cast<POSScreen*>(env.shownScreen());
    cart = screen->cartPane();
    form = openPosDialog(screen->window());
    QVERIFY(form);
    form->findChild<QPushButton*>(QStringLiteral("customerSave"))->click();
    env.settle();

    const CartState& state = env.container().read(cartProvider);
    QVERIFY(state.selectedCustomer.has_value());
    QCOMPARE(state.selectedCustomer->name, std::string("Maya Rai"));
    QVERIFY(state.selectedCustomer->id > 0);  // stored, not only typed
    QVERIFY(env.storage().database().collection<Customer>().get(state.selectedCustomer->id).has_value());
    QCOMPARE(cart->customerField()->text(), QStringLiteral("Maya Rai"));
    QCOMPARE(currentPosToast(screen), QStringLiteral("Selected Maya Rai"));
    QVERIFY(!openPosDialog(screen->window()));

    // A seeded customer with sales, chosen from the field, and her history.
    QLineEdit* field = cart->customerField();
    // Selecting the text first makes the typing replace "Maya Rai"; otherwise the search would be
    // for both names run together.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("sita"));
    CustomerOptionPanel* options = cart->customerOptionPanel();
    // Exactly one match is required because the click below takes row 0 without checking its name.
    QVERIFY(options->isVisible() && options->model()->rowCount() == 1);
    QTest::mouseClick(options->viewport(), Qt::LeftButton, {},
                      options->visualRect(options->model()->index(0, 0)).center());
    env.settle();
    QVERIFY(cart->historyButton()->isVisible());
    QTest::mouseClick(cart->historyButton(), Qt::LeftButton);
    env.settle();
    QuellDialogOverlay* overlay = openPosDialog(screen->window());
    QVERIFY(overlay);
    auto* history = qobject_cast<CustomerHistoryDialog*>(overlay->dialog());
    QVERIFY(history);
    // Ties the dialog to the customer just picked: the second seeded id, not the one stored
    // earlier in this test.
    QCOMPARE(history->query().customerId, env.books().customerIds[1]);
    QVERIFY(!history->invoices().empty());
    // No customer is picked again here, so the history button can be clicked only if the choice
    // outlasts reopening the screen.
    env.forEachLook(*screen->window(), QStringLiteral("pos_customer_history"), [&]() -> QWidget* {
      if (QuellDialogOverlay* shown = openPosDialog(env.shownScreen()->window())) shown->finish(std::nullopt);
      env.settle();
      screen = qobject_cast<POSScreen*>(env.open("/pos"));
      QTest::mouseClick(screen->cartPane()->historyButton(), Qt::LeftButton);
      env.settle();
      return screen->window();
    });
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::PosCustomerDialogsTest)
#include "pos_customer_dialogs_test.moc"
