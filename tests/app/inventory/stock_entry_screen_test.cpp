#include <QLabel>
#include <QListWidget>
#include <QtTest>

#include "app/inventory/stock_entry_screen.h"
#include "app/kit/eliding_label.h"
#include "app/kit/quell_dropdown.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/inventory_service.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"
#include "stock_entry_test_driver.h"

namespace quellix::app {

using namespace stockformtest;

// The stock entry form on the shop's books: opening stock bought by the box is stored in pieces.
class StockEntryScreenTest : public QObject {
  Q_OBJECT

  // Jasmine rice, kept in pieces and bought by the box of 12; 10 pieces on the shelf.
  static int64_t seedBoxedRice(ScreenTestEnvironment& env) {
    Product rice;
    rice.name = "Jasmine Rice";
    rice.sku = "JAS-1";
    rice.secondaryUnit = "box";
    rice.conversionFactor = 12;
    return seedStockedProduct(env, rice, 10, 10);
  }

  static QStringList summaryValues(QWidget* screen) {
    QStringList values;
    for (auto* value : screen->findChildren<ElidingLabel*>(QStringLiteral("summaryValue"))) {
      if (value->isVisibleTo(screen)) values << value->fullText();
    }
    return values;
  }

 private slots:
  void boxesOfOpeningStockAreStoredInPieces() {
    ScreenTestEnvironment env;
    const int64_t riceId = seedBoxedRice(env);
    auto* screen = qobject_cast<StockEntryScreen*>(env.open("/inventory/entry?type=opening_stock"));
    QVERIFY(screen);
    env.settle();
    QWidget* window = screen->window();

    choose(named<SearchableDropdown>(screen, "stockFormProduct"), QStringLiteral("Jasmine Rice"));
    env.settle();
    auto* unit = named<QuellDropdown>(screen, "entryUnit");
    QVERIFY(unit);
    QCOMPARE(unit->shownLabel(), QStringLiteral("pcs"));
    unit->open();
    QVERIFY(unit->list());
    QListWidget* units = unit->list();
    QTest::mouseClick(units->viewport(), Qt::LeftButton, {}, units->visualItemRect(units->item(1)).center());
    env.settle();
    typeInto(named<CustomTextField>(screen, "entryQuantity"), QStringLiteral("2"));
    typeInto(named<CustomTextField>(screen, "entryUnitCost"), QStringLiteral("120"));
    env.settle();

    const QStringList values = summaryValues(screen);
    QVERIFY2(values.contains(QStringLiteral("+2.0 box")), qPrintable(values.join('|')));
    QVERIFY(values.contains(QStringLiteral("24.00 pcs")));
    QVERIFY(values.contains(QStringLiteral("34.00 pcs")));
    shootTopAndEnd(env, screen, QStringLiteral("stock_entry_screen"));

    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    const auto entries = env.storage()
                             .database()
                             .collection<StockEntry>()
                             .filter()
                             .productIdEqualTo(riceId)
                             .typeEqualTo(StockEntryType::openingStock)
                             .findAll();
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries.back().quantity, 24.0);
    QCOMPARE(entries.back().unitCost, 10.0);
    QCOMPARE(takeToasts(window), std::vector<std::string>{"Opening stock recorded: 2.0 box of Jasmine Rice"});
    QCOMPARE(env.router().currentLocation(), std::string("/inventory"));
  }

  void aRestockAsksNoVendorAndRefusesAnEmptyForm() {
    ScreenTestEnvironment env;
    seedBoxedRice(env);
    auto* screen = qobject_cast<StockEntryScreen*>(env.open("/inventory/entry?type=restock"));
    QVERIFY(screen);
    env.settle();
    QVERIFY(!screen->findChild<SearchableDropdown*>(QStringLiteral("stockFormParty")));
    QVERIFY(!screen->findChild<CustomTextField*>(QStringLiteral("entryReference")));
    const int64_t before = env.storage().database().collection<StockEntry>().count();

    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(named<SearchableDropdown>(screen, "stockFormProduct")->errorLabel()->text(),
             QStringLiteral("Select a product"));
    QCOMPARE(named<CustomTextField>(screen, "entryQuantity")->errorLabel()->text(),
             QStringLiteral("This field is required"));
    QCOMPARE(env.storage().database().collection<StockEntry>().count(), before);

    choose(named<SearchableDropdown>(screen, "stockFormProduct"), QStringLiteral("Jasmine Rice"));
    typeInto(named<CustomTextField>(screen, "entryQuantity"), QStringLiteral("5"));
    env.settle();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(takeToasts(env.shownScreen()->window()),
             std::vector<std::string>{"Stock entry recorded: 5.0 pcs of Jasmine Rice"});
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::StockEntryScreenTest)
#include "stock_entry_screen_test.moc"
