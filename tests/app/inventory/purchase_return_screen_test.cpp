/*
 * Follows one purchase return from the form to the books: a quantity beyond the stock is refused
 * with a toast, then two units go back from a picked batch and are saved. Stock, batch and vendor
 * balance are read before the save and compared afterwards with figures taken from the form. The
 * steps share one screen and build on each other, so their order matters.
 */
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/inventory/purchase_return_screen.h"
#include "app/pos/batch_selector_dialog.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"
#include "stock_entry_test_driver.h"

namespace quellix::app {

using namespace stockformtest;

// The purchase return form on the shop's books: tea goes back to a vendor from a picked batch,
// against what the shop owes; more than the stock is refused first.
class PurchaseReturnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void teaGoesBackToTheVendorFromAPickedBatch() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<PurchaseReturnScreen*>(env.open("/inventory/purchase-return"));
    QVERIFY(screen);
    env.settle();
    QWidget* window = screen->window();
    db::Database& db = env.storage().database();
    const Product before = *db.collection<Product>().filter().skuEqualTo("TEA-500").findFirst();
    const int64_t vendorId = env.books().vendorIds.at(0);
    const double owedBefore = db.collection<Vendor>().get(vendorId)->currentBalance;

    // Part of the name is enough to choose by; the closing toast gives it in full as "Ilam Tea 500
    // g".
    choose(named<SearchableDropdown>(screen, "stockFormProduct"), QStringLiteral("Ilam Tea"));
    choose(named<SearchableDropdown>(screen, "stockFormParty"), QStringLiteral("Everest Wholesale"));
    env.settle();
    QVERIFY(named<QRadioButton>(screen, "firstChoice")->isChecked());  // "Adjust AP"

    typeInto(named<CustomTextField>(screen, "returnQuantity"), QStringLiteral("100000"));
    env.settle();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    // The check after the save expects the success message alone, so the refusal has to be taken
    // off the window here.
    const std::vector<std::string> refused = takeToasts(window);
    QCOMPARE(refused.size(), size_t(1));
    QVERIFY(refused[0].rfind("Insufficient stock. Available: ", 0) == 0);

    // Product and vendor stay chosen after the refusal, so only the quantity is typed again.
    typeInto(named<CustomTextField>(screen, "returnQuantity"), QStringLiteral("2"));
    env.settle();
    QTest::mouseClick(named<QPushButton>(screen, "pickBatches"), Qt::LeftButton);
    env.settle();
    auto* picker = window->findChild<BatchSelectorDialog*>();
    QVERIFY(picker);
    QTest::mouseClick(picker->autoFillButton(), Qt::LeftButton);
    QTest::mouseClick(picker->applyButton(), Qt::LeftButton);
    env.settle();
    // Once the picks are applied the quantity reads "2.0", where "2" had been typed.
    QCOMPARE(screen->form().quantityText(), std::string("2.0"));
    QCOMPARE(screen->form().batchPicks().size(), size_t(1));
    // Copied, because the batch id is needed after the save has left the form. The refund follows
    // the cost of this batch: 2 units at its unit cost.
    const BatchSelection pick = screen->form().batchPicks()[0];
    const double remainingBefore = db.collection<StockEntry>().get(pick.stockEntryId)->remainingQuantity;
    const double refund = std::stod(screen->form().refundText());
    QCOMPARE(refund, 2 * pick.unitCost);
    shootTopAndEnd(env, screen, QStringLiteral("purchase_return_screen"));

    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(takeToasts(window), std::vector<std::string>{"Purchase return recorded: 2.0 pcs of Ilam Tea 500 g"});
    QCOMPARE(db.collection<Product>().get(before.id)->currentStock, before.currentStock - 2);
    QCOMPARE(db.collection<StockEntry>().get(pick.stockEntryId)->remainingQuantity, remainingBefore - 2);
    // Adjusting AP settles the return against the debt: with 500 owed and a refund of 80, 420
    // would remain.
    QCOMPARE(db.collection<Vendor>().get(vendorId)->currentBalance, owedBefore - refund);
    QCOMPARE(env.router().currentLocation(), std::string("/inventory"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::PurchaseReturnScreenTest)
#include "purchase_return_screen_test.moc"
