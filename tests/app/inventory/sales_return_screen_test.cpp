#include <QRadioButton>
#include <QtTest>
#include <algorithm>

#include "app/inventory/sales_return_screen.h"
#include "core/model/customer.h"
#include "core/model/invoice.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"
#include "stock_entry_test_driver.h"

namespace quellix::app {

using namespace stockformtest;

// The sales return form on the shop's books: goods of a customer's sale come back on a credit
// note; more than the sale sold is refused with a sentence and stores nothing.
class SalesReturnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void aCustomersGoodsComeBackOnACreditNote() {
    ScreenTestEnvironment env;
    db::Database& db = env.storage().database();
    // A customer's sale of one line in the product's own unit, so that its quantity is the stock it took.
    std::optional<Invoice> sale;
    InvoiceLine line;
    Product product;
    for (const Invoice& invoice : db.collection<Invoice>().filter().typeEqualTo(InvoiceType::sale).findAll()) {
      if (invoice.partyType != "customer") continue;
      for (const InvoiceLine& candidate : invoice.items) {
        if (!candidate.productId) continue;
        const auto sameProduct = [&](const InvoiceLine& other) { return other.productId == candidate.productId; };
        if (std::count_if(invoice.items.begin(), invoice.items.end(), sameProduct) != 1) continue;
        const std::optional<Product> sold = db.collection<Product>().get(*candidate.productId);
        if (!sold || candidate.transactionUnit.value_or(sold->unit) != sold->unit) continue;
        sale = invoice;
        line = candidate;
        product = *sold;
      }
    }
    QVERIFY(sale);
    const Customer customerBefore = *db.collection<Customer>().get(sale->partyId);
    auto* screen = qobject_cast<SalesReturnScreen*>(env.open("/inventory/sales-return"));
    QVERIFY(screen);
    env.settle();
    QWidget* window = screen->window();

    choose(named<SearchableDropdown>(screen, "stockFormProduct"), QString::fromStdString(product.name));
    choose(named<SearchableDropdown>(screen, "stockFormParty"), QString::fromStdString(customerBefore.name));
    typeInto(named<CustomTextField>(screen, "invoiceReference"), QString::fromStdString(sale->invoiceNumber));
    typeInto(named<CustomTextField>(screen, "returnQuantity"), QString::number(line.quantity + 1));
    env.settle();
    const int64_t entriesBefore = db.collection<StockEntry>().count();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    const std::vector<std::string> refused = takeToasts(window);
    QCOMPARE(refused.size(), size_t(1));
    QVERIFY2(refused[0].rfind("Cannot return ", 0) == 0, refused[0].c_str());
    QCOMPARE(db.collection<StockEntry>().count(), entriesBefore);

    typeInto(named<CustomTextField>(screen, "returnQuantity"), QStringLiteral("1"));
    env.settle();
    auto* creditNote = named<QRadioButton>(screen, "secondChoice");  // "Adjust AR"
    QVERIFY(!creditNote->isChecked());
    // On its round mark: a radio button takes clicks on its mark and its text only.
    QTest::mouseClick(creditNote, Qt::LeftButton, {}, QPoint(8, creditNote->height() / 2));
    env.settle();
    QVERIFY(screen->form().settlesOnAccount());
    const double refund = std::stod(screen->form().refundText());
    shootTopAndEnd(env, screen, QStringLiteral("sales_return_screen"));

    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(takeToasts(window),
             std::vector<std::string>{"Sales return recorded: 1.0 " + product.unit + " of " + product.name});
    QCOMPARE(db.collection<Customer>().get(customerBefore.id)->currentBalance, customerBefore.currentBalance - refund);
    QCOMPARE(env.router().currentLocation(), std::string("/inventory"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::SalesReturnScreenTest)
#include "sales_return_screen_test.moc"
