/*
 * Fills in a part-paid purchase in the main window, once per data row of window size, language and
 * theme, and checks how a refused amount is reported. After two product lines are entered, an
 * empty amount and then one of 99999 are submitted, each from a scroll position that hides the
 * amount field. Each press must bring the field's message and its focused input into view. The
 * invoice count and the route compared at the end show that nothing was stored and the page was
 * not left.
 */
#include <QScrollArea>
#include <QTest>

#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/searchable_dropdown.h"
#include "app/kit/tab_selection_controller.h"
#include "app/purchases/purchase_invoice_screen.h"
#include "app/purchases/purchase_line_card.h"
#include "app/shell/main_window.h"
#include "core/l10n/app_localizations.h"
#include "core/model/invoice.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "refused_form_view.h"
#include "screen_test_environment.h"
#include "window_edge_cases.h"

namespace quellix::app {

// The purchase invoice in the whole window, from the smallest size the window allows up: a split
// payment refused with the lines in view brings the amount field's message into view, with the
// cursor in the field, and stores nothing.
class PurchaseInvoiceWindowTest : public QObject {
  Q_OBJECT

  static void pickProduct(SearchableDropdown* picker, const QString& typed) {
    picker->input()->setFocus();
    QTest::keyClicks(picker->input(), typed);
    QTest::keyClick(picker->input(), Qt::Key_Return);
  }

  static void typeInto(CustomTextField* field, const QString& text) {
    // Backspace on the selection empties the field even when no text follows. The first refusal
    // relies on this: its text is a null string, for which keyClicks types nothing.
    field->input()->selectAll();
    QTest::keyClick(field->input(), Qt::Key_Backspace);
    QTest::keyClicks(field->input(), text);
  }

 private slots:
  void aRefusedAmountPaidShowsWhyInView_data() {
    addWindowEdgeCases();
  }
  void aRefusedAmountPaidShowsWhyInView() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    ScreenTestEnvironment env({.language = language.toStdString(), .dark = dark});
    const std::unique_ptr<MainWindow> window = openActiveWindowAt(env, size, "/inventory/purchase-invoice");
    QVERIFY(window);
    auto* screen = qobject_cast<PurchaseInvoiceScreen*>(window->currentPage());
    QVERIFY(screen);
    // A window forced larger by its layout would make the visibility checks below run at a size
    // other than the row's.
    QCOMPARE(window->size(), size);
    const int64_t before = env.storage().database().collection<Invoice>().count();

    // Two products, part paid now.
    pickProduct(screen->lineCards().at(0)->productPicker(), QStringLiteral("Ilam"));
    typeInto(screen->lineCards().at(0)->quantityField(), QStringLiteral("2"));
    // The second card exists once this click has been handled, so settling comes before at(1).
    screen->addItemButton()->click();
    env.settle();
    pickProduct(screen->lineCards().at(1)->productPicker(), QStringLiteral("Sunflower"));
    typeInto(screen->lineCards().at(1)->quantityField(), QStringLiteral("3"));
    screen->paymentTabs()->animateTo(2);
    env.settle();

    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("purchaseInvoiceScroll"));
    QVERIFY(scroll);
    CustomTextField* paid = screen->amountPaidField();
    struct Refusal {
      QString typed;
      QString message;
    };
    const AppLocalizations& l10n = *env.context().l10n;
    const auto text = [](std::string_view shown) { return QString::fromUtf8(shown.data(), qsizetype(shown.size())); };
    // Nothing paid, and everything paid: both are the amount field's to tell.
    const Refusal refusals[] = {{QString(), text(l10n.enterAmountPaid())},
                                {QStringLiteral("99999"), text(l10n.useCashForFullPayment())}};
    for (const Refusal& refusal : refusals) {
      typeInto(paid, refusal.typed);
      // The second refusal starts with the field already scrolled into view by the first, so the
      // form is moved away before each press.
      scrollFormTo(scroll, false);
      // outsideFormView gives an empty text for a widget in view. Without this guard the checks
      // after the press could pass with no scrolling at all.
      QVERIFY2(!outsideFormView(scroll, paid).isEmpty(), "the amount field was in view before the press");
      QTest::mouseClick(screen->createButton(), Qt::LeftButton);
      env.settle();

      QCOMPARE(paid->errorLabel()->text(), refusal.message);
      const QString outside = outsideFormView(scroll, paid->errorLabel());
      QVERIFY2(outside.isEmpty(), qPrintable(outside));
      QVERIFY(outsideFormView(scroll, paid->input()).isEmpty());
      QVERIFY(paid->input()->hasFocus());
    }
    QCOMPARE(env.storage().database().collection<Invoice>().count(), before);
    QCOMPARE(env.router().currentLocation(), std::string("/inventory/purchase-invoice"));
    saveWindowPicture(*window, QStringLiteral("purchase_invoice_amount_paid_message"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::PurchaseInvoiceWindowTest)
#include "purchase_invoice_window_test.moc"
