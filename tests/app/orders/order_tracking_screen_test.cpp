/*
 * Works the order tracking page as a user would, with key presses and clicks, and compares what
 * the cards show with what the storage holds. The first test books an order through the dialog,
 * including the two refusals on the way; the second seeds orders through the controller, then
 * changes a status, edits and deletes. Dialogs and choosers are overlays of the window, so the
 * helpers search from the window and pass over overlays that have finished. After each click the
 * loop has to settle before the result is looked up, and forEachLook may replace the screen, so
 * pointers into it are fetched again.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "app/kit/app_toast.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/tab_selection_controller.h"
#include "app/orders/add_tracking_order_dialog.h"
#include "app/orders/order_tracking_screen.h"
#include "app/orders/tracking_order_card_list.h"
#include "app/orders/tracking_order_tab_view.h"
#include "core/screens/orders/tracking_order_providers.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The order tracking page over the seeded shop: bookings and wishlist entries added through the
// dialog, their cards, a status change and a deletion that leaves a tombstone.
class OrderTrackingScreenTest : public QObject {
  Q_OBJECT

  static void typeInto(QLineEdit* input, const QString& text) {
    // Selecting everything first lets one Backspace empty the field through key events, so the
    // input reacts as it does to a user; on an empty field it changes nothing.
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(input, text);
  }

  static QString shownToast(QWidget* inside) {
    const auto toasts = inside->window()->findChildren<AppToast*>();
    // No toast gives an empty string, which fails a comparison with an expected text instead of
    // dereferencing a null pointer.
    if (toasts.isEmpty()) return {};
    return toasts.last()->messageLabel()->text();
  }

  static std::vector<TrackingOrder> storedOrders(ScreenTestEnvironment& env) {
    return env.storage().getTrackingOrders();
  }

  // The order dialog still open over the screen's window, if any.
  static AddTrackingOrderDialog* openDialog(QWidget* screen) {
    for (QuellDialogOverlay* overlay : screen->window()->findChildren<QuellDialogOverlay*>()) {
      // A finished overlay can still hang in the object tree until its deferred deletion, so
      // finding one does not mean that a dialog is open. A null result is what the tests take as
      // proof that saving closed the dialog.
      if (overlay->isFinished()) continue;
      if (auto* dialog = overlay->findChild<AddTrackingOrderDialog*>()) return dialog;
    }
    return nullptr;
  }

  // Dialogs belong to the window, not the screen: a screen opened again starts without them.
  static QWidget* reopenWithoutDialogs(ScreenTestEnvironment& env) {
    if (QWidget* shown = env.shownScreen()) {
      for (QuellDialogOverlay* overlay : shown->window()->findChildren<QuellDialogOverlay*>()) {
        // Finishes the overlay without a result, as nothing was chosen.
        if (!overlay->isFinished()) overlay->finish(std::nullopt);
      }
      // deleteLater normally waits for control to return to the event loop. Sending these events
      // now removes the old overlays at once, so the next search in the window cannot come upon
      // them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return env.open("/order-tracking");
  }

  static TrackingOrder seededOrder(ScreenTestEnvironment& env, TrackingOrderType type, const std::string& party,
                                   int items, int day) {
    TrackingOrder order;
    order.type = type;
    order.partyName = party;
    // Orders of one test differ by day, and this decides their place in the list: the 12th stands
    // before the 10th.
    order.date = DateTime::local(2024, 6, day, 9, 0);
    // The two kinds start in different statuses, each the first entry of the status list its
    // chooser offers.
    order.status = type == TrackingOrderType::customer ? TrackingOrderStatus::pending : TrackingOrderStatus::wishlist;
    const std::vector<std::string> names = {"Rice", "Lentils", "Oil", "Salt", "Tea"};
    for (int i = 0; i < items; ++i) {
      // Quantities rise by one from 1.5, so three items get 1.5, 2.5 and 3.5. The modulo starts
      // the names over after the fifth item. Only the first item has a note, which the edit test
      // uses to see that notes survive.
      order.items.push_back(TrackingOrderItem{names[static_cast<size_t>(i) % names.size()], 1.5 + i,
                                              i == 0 ? std::optional<std::string>("basmati") : std::nullopt});
    }
    order.note = type == TrackingOrderType::customer ? "Deliver before the festival" : "";
    env.container().read(trackingOrderControllerProvider)->upsertOrder(order);
    env.settle();
    // Callers keep this copy for its id, by which they read the stored order again. It is a
    // snapshot and does not follow later changes.
    return order;
  }

  // Taps a row of the innermost selection dialog by its label.
  static bool tapSelection(QWidget* inside, const QString& label) {
    const auto overlays = inside->window()->findChildren<QuellDialogOverlay*>();
    // Walks from the last overlay found to the first, so that a chooser opened over another dialog
    // is tried before the one beneath it.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
      if ((*it)->isFinished()) continue;
      for (QPushButton* row : (*it)->findChildren<QPushButton*>(QStringLiteral("selectionRow"))) {
        auto* text = row->findChild<QLabel*>(QStringLiteral("selectionLabel"));
        if (text && text->text() == label) {
          QTest::mouseClick(row, Qt::LeftButton);
          // Returns straight after the click, since the click may finish the overlay whose rows
          // are being walked.
          return true;
        }
      }
    }
    // No open overlay has a row with this label; the callers wrap the call in QVERIFY, so a
    // missing choice fails the test.
    return false;
  }

  static QStringList selectionLabels(QWidget* inside) {
    QStringList labels;
    const auto overlays = inside->window()->findChildren<QuellDialogOverlay*>();
    // Gathers the rows of all overlays still open. A chooser left open by an earlier step would
    // add its labels and break the exact comparisons in the tests.
    for (QuellDialogOverlay* overlay : overlays) {
      if (overlay->isFinished()) continue;
      for (QLabel* label : overlay->findChildren<QLabel*>(QStringLiteral("selectionLabel"))) labels << label->text();
    }
    return labels;
  }

 private slots:
  void addsABookingThroughTheDialog() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<OrderTrackingScreen*>(env.open("/order-tracking"));
    QVERIFY(screen);
    CustomerTrackingView* customers = screen->customerView();
    VendorTrackingView* vendors = screen->vendorView();
    QCOMPARE(customers->pages()->currentIndex(), int(TrackingOrderTabView::kEmptyPage));
    QCOMPARE(vendors->pages()->currentIndex(), int(TrackingOrderTabView::kEmptyPage));
    QCOMPARE(customers->emptyState()->titleLabel()->text(), QStringLiteral("No Customer Bookings"));
    QCOMPARE(vendors->emptyState()->titleLabel()->text(), QStringLiteral("Empty Wishlist"));
    QCOMPARE(customers->addButton()->text(), QStringLiteral("Add Booking"));
    QCOMPARE(vendors->addButton()->text(), QStringLiteral("Add to Wishlist"));
    env.forEachLook(*screen, QStringLiteral("order_tracking_empty"), [&env] { return env.open("/order-tracking"); });
    // The views belong to the screen, so both are taken again from the screen now shown.
    screen = qobject_cast<OrderTrackingScreen*>(env.shownScreen());
    customers = screen->customerView();
    vendors = screen->vendorView();

    QTest::mouseClick(customers->addButton(), Qt::LeftButton);
    env.settle();
    AddTrackingOrderDialog* dialog = openDialog(screen);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("New Customer Booking"));
    // A new booking starts with one blank row, so the user can type the first item without adding
    // a row.
    QCOMPARE(dialog->itemRows().size(), std::size_t(1));
    // The proposed day is the test environment's day and not the real one, so the expected text
    // stays fixed.
    QCOMPARE(dialog->dateButton()->text(), QStringLiteral("Jun 15, 2024"));

    // Saving at once: the name is required, nothing is stored.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(dialog->partyField()->errorLabel()->text(), QStringLiteral("Required"));
    QVERIFY(storedOrders(env).empty());

    // A name but no named item.
    typeInto(dialog->partyField()->input(), QStringLiteral("Sita Sharma"));
    // A quantity without a name does not make an item, so saving is still refused. The dialog
    // stays open with what was typed.
    typeInto(dialog->itemRows()[0].quantity->input(), QStringLiteral("3"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(shownToast(screen), QStringLiteral("Please add at least one item"));
    QVERIFY(storedOrders(env).empty());
    QVERIFY(openDialog(screen));

    typeInto(dialog->itemRows()[0].name->input(), QStringLiteral("Birthday cake"));
    QTest::mouseClick(dialog->addItemButton(), Qt::LeftButton);
    // The rows are read from the dialog again after each addition, because the list has grown
    // since the last call.
    typeInto(dialog->itemRows()[1].name->input(), QStringLiteral("Candles"));
    typeInto(dialog->itemRows()[1].quantity->input(), QStringLiteral("1.5"));
    QTest::mouseClick(dialog->addItemButton(), Qt::LeftButton);  // left empty: dropped
    QCOMPARE(dialog->itemRows().size(), std::size_t(3));
    QTest::keyClicks(dialog->notesField(), QStringLiteral("Pick up at five"));
    env.settle();
    // The window is passed, not the screen, because the dialog lies over the screen as a child of
    // the window. The callback closes the old dialog and fills in a new one with the same entries.
    env.forEachLook(*screen->window(), QStringLiteral("order_tracking_dialog"), [&env] {
      auto* again = qobject_cast<OrderTrackingScreen*>(reopenWithoutDialogs(env));
      QTest::mouseClick(again->customerView()->addButton(), Qt::LeftButton);
      env.settle();
      AddTrackingOrderDialog* shown = openDialog(again);
      typeInto(shown->partyField()->input(), QStringLiteral("Sita Sharma"));
      typeInto(shown->itemRows()[0].name->input(), QStringLiteral("Birthday cake"));
      typeInto(shown->itemRows()[0].quantity->input(), QStringLiteral("3"));
      QTest::mouseClick(shown->addItemButton(), Qt::LeftButton);
      typeInto(shown->itemRows()[1].name->input(), QStringLiteral("Candles"));
      typeInto(shown->itemRows()[1].quantity->input(), QStringLiteral("1.5"));
      QTest::keyClicks(shown->notesField(), QStringLiteral("Pick up at five"));
      env.settle();
      return again->window();
    });
    screen = qobject_cast<OrderTrackingScreen*>(env.shownScreen());
    dialog = openDialog(screen);
    QVERIFY(dialog);
    // The dialog filled in by the callback has only the two named rows, so a blank one is added
    // again to see that saving drops it: three rows give two stored items.
    QTest::mouseClick(dialog->addItemButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(!openDialog(screen));

    const std::vector<TrackingOrder> stored = storedOrders(env);
    QCOMPARE(stored.size(), std::size_t(1));
    const TrackingOrder& booking = stored[0];
    QCOMPARE(booking.type, TrackingOrderType::customer);
    QCOMPARE(booking.status, TrackingOrderStatus::pending);
    QCOMPARE(booking.partyName, std::string("Sita Sharma"));
    // The organization was not entered in the dialog; it is filled in on the way to the storage.
    QCOMPARE(booking.orgId, std::optional<std::string>(env.orgId()));
    QCOMPARE(booking.syncStatus, int64_t(1));
    QCOMPARE(booking.note, std::optional<std::string>("Pick up at five"));
    QCOMPARE(booking.items.size(), std::size_t(2));
    // The typed texts 3 and 1.5 are stored as numbers.
    QCOMPARE(booking.items[0].quantity, 3.0);
    QCOMPARE(booking.items[1].quantity, 1.5);

    // The first tab lists it at once; the wishlist stays empty.
    customers = screen->customerView();
    QCOMPARE(customers->pages()->currentIndex(), int(TrackingOrderTabView::kListPage));
    const TrackingOrderCardText& card = customers->list()->cardModel()->card(0);
    // The quantity part carries its own x and trailing blank, so the two parts join without a
    // separator. A whole number loses its decimals: 3.0 gives "3x " while 1.5 gives "1.5x ".
    QCOMPARE(card.itemLines[0].quantity + card.itemLines[0].name, std::string("3x Birthday cake"));
    QCOMPARE(card.itemLines[1].quantity, std::string("1.5x "));
    QCOMPARE(screen->vendorView()->pages()->currentIndex(), int(TrackingOrderTabView::kEmptyPage));
  }

  void cardsChangeStatusEditAndDelete() {
    ScreenTestEnvironment env;
    // Five, three and two items on the 12th, 10th and 11th: enough to check the order of the
    // cards, the shortened item list and the split between the two tabs.
    const TrackingOrder big = seededOrder(env, TrackingOrderType::customer, "Ram Bahadur", 5, 12);
    seededOrder(env, TrackingOrderType::customer, "Gita Rai", 3, 10);
    const TrackingOrder wish = seededOrder(env, TrackingOrderType::vendor, "Everest Traders", 2, 11);
    auto* screen = qobject_cast<OrderTrackingScreen*>(env.open("/order-tracking"));
    QVERIFY(screen);
    TrackingOrderCardListView* list = screen->customerView()->list();
    QCOMPARE(list->cardModel()->rowCount(), 2);
    QCOMPARE(list->cardModel()->card(0).partyName, std::string("Ram Bahadur"));  // newest date first
    // A card lists three items and counts the rest: 5 - 3 = 2. The other booking has exactly
    // three, so its line stays empty.
    QCOMPARE(list->cardModel()->card(0).moreItems, std::string("+ 2 more items"));
    QVERIFY(list->cardModel()->card(1).moreItems.empty());
    env.forEachLook(*screen, QStringLiteral("order_tracking_bookings"), [&env] { return env.open("/order-tracking"); });
    screen = qobject_cast<OrderTrackingScreen*>(env.shownScreen());
    screen->tabs()->animateTo(1);
    // Gives the tab animation time to end before the page index is read.
    env.settle();
    QCOMPARE(screen->tabPages()->currentIndex(), 1);
    QCOMPARE(screen->vendorView()->list()->cardModel()->rowCount(), 1);
    env.forEachLook(*screen, QStringLiteral("order_tracking_wishlist"), [&env] {
      auto* again = qobject_cast<OrderTrackingScreen*>(env.open("/order-tracking"));
      again->tabs()->animateTo(1);
      env.settle();
      return again;
    });
    screen = qobject_cast<OrderTrackingScreen*>(env.open("/order-tracking"));
    QCOMPARE(screen->tabs()->index(), 0);  // the page opens on the bookings each time
    list = screen->customerView()->list();

    // The status chip offers the booking statuses only; the current one again stores nothing.
    const int64_t updatedBefore = storedOrders(env).front().updatedAt.microsecondsSinceEpoch();
    // Moves the clock on by a minute, so that a needless write would show as a later updatedAt;
    // with the clock standing still it would go unnoticed.
    env.clock().advanceMilliseconds(60'000);
    // The cards are painted by a delegate and have no child widgets to click, so the click goes to
    // the viewport at the point centreOf gives for that part of the row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->centreOf(0, TrackingOrderCardDelegate::Part::status));
    env.settle();
    QCOMPARE(selectionLabels(screen), (QStringList{"Pending", "Confirmed", "Fulfilled", "Cancelled"}));
    QVERIFY(tapSelection(screen, QStringLiteral("Pending")));
    env.settle();
    // Reads the record by its id straight from the collection, independent of what the list shows.
    // The same read still finds the order after its deletion at the end.
    auto stored = env.container().read(localStorageServiceProvider)->database().collection<TrackingOrder>().get(big.id);
    QCOMPARE(stored->updatedAt.microsecondsSinceEpoch(), updatedBefore);
    // The first choice closed the chooser, so it is opened again for a status that really differs.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->centreOf(0, TrackingOrderCardDelegate::Part::status));
    env.settle();
    QVERIFY(tapSelection(screen, QStringLiteral("Fulfilled")));
    env.settle();
    stored = env.container().read(localStorageServiceProvider)->database().collection<TrackingOrder>().get(big.id);
    QCOMPARE(stored->status, TrackingOrderStatus::fulfilled);
    // The open list takes over the new status without the page being opened again, and the card
    // keeps its place because the date is unchanged.
    QCOMPARE(list->cardModel()->card(0).statusLabel, std::string("Fulfilled"));

    // A wishlist entry offers the wishlist statuses only.
    screen->vendorView()->openStatusChooser(wish);
    env.settle();
    QCOMPARE(selectionLabels(screen), (QStringList{"Wishlist", "Ordered", "Received"}));
    QVERIFY(tapSelection(screen, QStringLiteral("Ordered")));
    env.settle();

    // Edit opens the dialog on the order; a changed name keeps the item's note.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->centreOf(0, TrackingOrderCardDelegate::Part::actions));
    env.settle();
    QCOMPARE(selectionLabels(screen), (QStringList{"Edit", "Delete"}));
    QVERIFY(tapSelection(screen, QStringLiteral("Edit")));
    env.settle();
    AddTrackingOrderDialog* dialog = openDialog(screen);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Edit Booking"));
    // The dialog shows all five items, although the card lists only three of them.
    QCOMPARE(dialog->itemRows().size(), std::size_t(5));
    QCOMPARE(dialog->itemRows()[0].quantity->text(), QStringLiteral("1.5"));
    QCOMPARE(dialog->itemRows()[1].quantity->text(), QStringLiteral("2.5"));
    typeInto(dialog->itemRows()[0].name->input(), QStringLiteral("Brown rice"));
    // Removes Lentils, the second row, so that Oil moves up from index 2 to index 1.
    QTest::mouseClick(dialog->itemRows()[1].remove, Qt::LeftButton);
    QCOMPARE(dialog->itemRows()[1].name->text(), QStringLiteral("Oil"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(!openDialog(screen));
    stored = env.container().read(localStorageServiceProvider)->database().collection<TrackingOrder>().get(big.id);
    // Editing keeps the status set through the chooser and does not fall back to the pending one
    // of a new booking.
    QCOMPARE(stored->status, TrackingOrderStatus::fulfilled);
    // The unchanged syncId shows that saving updated the same order and did not create a second
    // one.
    QCOMPARE(stored->syncId, big.syncId);
    // One of the five items was removed: 5 - 1 = 4.
    QCOMPARE(stored->items.size(), std::size_t(4));
    QCOMPARE(stored->items[0].name, std::optional<std::string>("Brown rice"));
    QCOMPARE(stored->items[0].note, std::optional<std::string>("basmati"));

    // Delete, after confirming: the card goes, the order stays as a tombstone for the sync.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->centreOf(0, TrackingOrderCardDelegate::Part::actions));
    env.settle();
    QVERIFY(tapSelection(screen, QStringLiteral("Delete")));
    env.settle();
    // The confirm button is looked up by object name from the window, where the question is shown;
    // nothing is deleted before it is clicked.
    auto* confirm = screen->window()->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
    QVERIFY(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    env.settle();
    // The list leaves out deleted orders, so of the two bookings one remains and moves up to row
    // 0.
    QCOMPARE(list->cardModel()->rowCount(), 1);
    QCOMPARE(list->cardModel()->card(0).partyName, std::string("Gita Rai"));
    stored = env.container().read(localStorageServiceProvider)->database().collection<TrackingOrder>().get(big.id);
    // Checked before the fields below are read, since a record removed outright would leave
    // nothing to dereference.
    QVERIFY(stored);
    QVERIFY(stored->isDeleted);
    QCOMPARE(stored->syncStatus, int64_t(1));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::OrderTrackingScreenTest)
#include "order_tracking_screen_test.moc"
