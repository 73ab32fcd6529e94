#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/orders/add_tracking_order_dialog.h"
#include "app/orders/order_tracking_screen.h"
#include "app/orders/tracking_order_tab_view.h"
#include "app/shell/main_window.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "refused_form_view.h"
#include "screen_test_environment.h"
#include "window_edge_cases.h"

namespace quellix::app {

// A booking of many items in the whole window, from the smallest size the window allows up: Save
// pressed with the last items in view and no party brings the party's message into view, with
// the cursor in it, and stores nothing.
class TrackingOrderWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aBookingWithoutAPartyShowsWhyInView_data() {
    addWindowEdgeCases();
  }
  void aBookingWithoutAPartyShowsWhyInView() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    ScreenTestEnvironment env({.language = language.toStdString(), .dark = dark});
    const std::unique_ptr<MainWindow> window = openActiveWindowAt(env, size, "/order-tracking");
    QVERIFY(window);
    auto* screen = qobject_cast<OrderTrackingScreen*>(window->currentPage());
    QVERIFY(screen);
    QTest::mouseClick(screen->customerView()->addButton(), Qt::LeftButton);
    env.settle();
    AddTrackingOrderDialog* dialog = window->findChild<AddTrackingOrderDialog*>();
    QVERIFY(dialog);
    auto* scroll = qobject_cast<QScrollArea*>(dialog->parentWidget()->parentWidget());
    QVERIFY(scroll && scroll->widget() == dialog);
    const size_t before = env.storage().getTrackingOrders().size();

    for (int i = 0; i < 9; ++i) QTest::mouseClick(dialog->addItemButton(), Qt::LeftButton);
    env.settle();
    QTest::keyClicks(dialog->itemRows().back().name->input(), QStringLiteral("Rice 5 kg"));
    scrollFormTo(scroll, true);
    CustomTextField* party = dialog->partyField();
    QVERIFY2(!outsideFormView(scroll, party).isEmpty(), "the party was in view before the press");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    env.settle();

    QCOMPARE(party->errorLabel()->text(), QStringLiteral("Required"));
    for (QWidget* shown : {static_cast<QWidget*>(party->input()), static_cast<QWidget*>(party->errorLabel())}) {
      const QString outside = outsideFormView(scroll, shown);
      QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
    QVERIFY(party->input()->hasFocus());
    QCOMPARE(env.storage().getTrackingOrders().size(), before);
    saveWindowPicture(*window, QStringLiteral("tracking_order_party_message"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::TrackingOrderWindowTest)
#include "tracking_order_window_test.moc"
