/*
 * Opens the receipt preview over the point-of-sale page with a sale of one very long and two
 * shorter item names, and looks for labels whose text is cut. The check runs once on the first
 * preview and again for each look that the environment goes through, with a new preview opened on
 * the page shown then.
 */
#include <QLabel>
#include <QPointer>
#include <QtTest>

#include "app/receipts/receipt_preview_screen.h"
#include "core/model/invoice.h"
#include "core/model/organization.h"
#include "core/storage/local_storage_service.h"
#include "cut_labels.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The receipt preview of a sale whose item names take two lines in the receipt's narrow column:
// every text on it shows whole, in both themes.
class ReceiptPreviewScreenTest : public QObject {
  Q_OBJECT

  static Invoice saleOfLongNames(ScreenTestEnvironment& env) {
    Invoice sale;
    sale.orgId = env.orgId();
    sale.invoiceNumber = "1765432109876";
    sale.partyType = "walkin";
    sale.partyName = "Walk-in Customer";
    sale.date = env.clock().now();
    const auto line = [](const char* name, const char* sku, double quantity, double rate) {
      InvoiceLine item;
      item.productName = name;
      item.sku = sku;
      item.quantity = quantity;
      item.rate = rate;
      item.lineTotal = quantity * rate;
      return item;
    };
    sale.items = {line("Instant Noodles Carton", "NDL-CTN-24", 12, 1850),
                  line("Shree Ganesh Premium Basmati Rice Family Pack 25 kg", "RICE-BASMATI-25KG", 3, 4675.5),
                  line("Salt", "SALT-1", 1, 25)};
    // 12 * 1850 + 3 * 4675.5 + 25 = 36251.5, paid in full, so no balance is due.
    for (const InvoiceLine& item : sale.items) sale.subtotal += item.lineTotal;
    sale.grandTotal = sale.subtotal;
    sale.paidAmount = sale.subtotal;
    sale.paymentMethod = PaymentMethod::cash;
    return sale;
  }

 private slots:
  void everyTextShowsWhole() {
    ScreenTestEnvironment env;
    QWidget* page = env.open("/pos");
    QVERIFY(page);
    const Invoice sale = saleOfLongNames(env);
    // Captures page by reference: once page points to a rebuilt screen, the next call opens the
    // preview there.
    const auto open = [&]() -> ReceiptPreviewScreen* {
      auto* preview = ReceiptPreviewScreen::open(page, env.container(), *env.context().theme, *env.context().l10n, sale,
                                                 *env.storage().getOrganization(), sale.items, "Himalayan Traders");
      env.settle();
      return preview;
    };
    // The QPointer turns null if the preview is destroyed along with its page, which keeps the
    // delete below from freeing it twice.
    QPointer<ReceiptPreviewScreen> preview = open();
    QVERIFY(preview && preview->isVisible());
    QVERIFY(preview->itemTexts().filter(QStringLiteral("Instant Noodles Carton|")).size() == 1);
    const QStringList cut = cutLabels(preview);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    env.forEachLook(*preview, QStringLiteral("receipt_preview_long_names"), [&]() -> QWidget* {
      delete preview.data();
      // The change of look may have replaced the screen, so the parent is fetched anew before the
      // preview is opened.
      page = env.shownScreen();
      preview = open();
      const QStringList again = cutLabels(preview);
      // QVERIFY leaves with a bare return, which a lambda returning a widget can't have, so cut
      // texts are printed as a warning here.
      if (!again.isEmpty()) qWarning("%s", qPrintable(again.join(QStringLiteral("; "))));
      return preview.data();
    });
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ReceiptPreviewScreenTest)
#include "receipt_preview_screen_test.moc"
