#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

#include "app/inventory/product_filter_popup.h"
#include "app/inventory/stock_history_model.h"
#include "app/inventory/stock_history_screen.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_pagination.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

InventoryHistoryScreen* openHistory(ScreenTestEnvironment& env) {
  return qobject_cast<InventoryHistoryScreen*>(env.open("/inventory/history"));
}

void tapChip(InventoryHistoryScreen& screen, const QString& label, ScreenTestEnvironment& env) {
  auto* chip = screen.filterBar()->findChild<QPushButton*>(label);
  QVERIFY2(chip, qPrintable(label));
  chip->click();
  env.settle();
}

}  // namespace

// The movement history over the seeded shop's trading: day headings, the type filter, the
// empty view when nothing matches.
class StockHistoryScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheMovementsByDayAndFiltersByType() {
    ScreenTestEnvironment env;
    InventoryHistoryScreen* screen = openHistory(env);
    QVERIFY(screen);
    QVERIFY(!screen->history().loading());
    QCOMPARE(screen->content(), static_cast<QWidget*>(screen->list()));
    const int64_t total = env.storage().database().collection<StockEntry>().count();
    QCOMPARE(screen->history().totalCount(), total);
    QCOMPARE(static_cast<int64_t>(screen->history().rows().size()), std::min<int64_t>(total, 50));
    QVERIFY(screen->model()->item(0).heading);
    QCOMPARE(screen->pagination()->isVisible(), total > 50);
    env.forEachLook(*screen, QStringLiteral("stock_history"), [&env] { return openHistory(env); });
    screen = qobject_cast<InventoryHistoryScreen*>(env.shownScreen());

    tapChip(*screen, QStringLiteral("Sale"), env);
    QVERIFY(!screen->history().rows().empty());
    for (const StockMovementRow& row : screen->history().rows()) QCOMPARE(row.entry.type, StockEntryType::sale);
    env.forEachLook(*screen, QStringLiteral("stock_history_sales"), [&env] {
      InventoryHistoryScreen* again = openHistory(env);
      tapChip(*again, QStringLiteral("Sale"), env);
      return again;
    });
    screen = qobject_cast<InventoryHistoryScreen*>(env.shownScreen());

    tapChip(*screen, QStringLiteral("Damage"), env);
    QCOMPARE(screen->content(), screen->emptyView());
    auto* empty = screen->emptyView()->findChild<QuellEmptyState*>();
    QVERIFY(empty);
    QCOMPARE(empty->titleLabel()->text(), QStringLiteral("No matches found"));
    tapChip(*screen, QStringLiteral("All Types"), env);
    QCOMPARE(screen->history().totalCount(), total);
  }

  // The product filter lists the products a page at a time, narrows them as the user types,
  // and Enter filters the history by the first product found.
  void filtersByAProductPickedFromTheTypedList() {
    ScreenTestEnvironment env;
    InventoryHistoryScreen* screen = openHistory(env);
    QVERIFY(screen);
    const std::vector<Product> products = env.storage().database().collection<Product>().filter().findAll();
    QVERIFY(products.size() > 1);
    // A name no other product's name contains, so the typed text finds it alone.
    const auto unique = std::find_if(products.rbegin(), products.rend(), [&](const Product& candidate) {
      return candidate.isActive && std::none_of(products.begin(), products.end(), [&](const Product& other) {
               return other.id != candidate.id &&
                      qtText(other.name).contains(qtText(candidate.name), Qt::CaseInsensitive);
             });
    });
    QVERIFY(unique != products.rend());
    const Product wanted = *unique;

    screen->findChild<QToolButton*>(QStringLiteral("productFilter"))->click();
    auto* popup = screen->findChild<ProductFilterPopup*>();
    QVERIFY(popup);
    QCOMPARE(popup->model()->data(popup->model()->index(0), Qt::DisplayRole).toString(),
             QStringLiteral("All Products"));
    QVERIFY(popup->model()->rowCount() > 1);

    QTest::keyClicks(popup->searchField(), qtText(wanted.name).toUpper());
    QTest::keyClick(popup->searchField(), Qt::Key_Return);
    env.settle();
    QVERIFY(screen->history().selectedProduct().has_value());
    QCOMPARE(screen->history().selectedProduct()->name, wanted.name);
    for (const StockMovementRow& row : screen->history().rows()) QCOMPARE(row.entry.productId, wanted.id);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::StockHistoryScreenTest)
#include "stock_history_screen_test.moc"
