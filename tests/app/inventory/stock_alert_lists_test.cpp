#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/inventory/expiring_stock_list.h"
#include "app/inventory/expiring_stock_screen.h"
#include "app/inventory/inventory_load_error.h"
#include "app/inventory/low_stock_screen.h"
#include "app/inventory/product_detail_dialog.h"
#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_view.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_search_field.h"
#include "core/inventory/inventory_providers.h"
#include "core/util/clock.h"
#include "core/util/error.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

// A low-stock screen whose first read fails, as a broken database would.
class FailingOnceLowStockScreen : public LowStockScreen {
 public:
  using LowStockScreen::LowStockScreen;

 protected:
  void read(InventoryService& service, const std::string& orgId) override {
    if (!failed_) {
      failed_ = true;
      throw Error("database is locked");
    }
    LowStockScreen::read(service, orgId);
  }

 private:
  bool failed_ = false;
};

}  // namespace

// The low-stock and expiring lists: what the engine lists, the search, the chips, the empty views
// and the failure with Retry.
class StockAlertListsTest : public QObject {
  Q_OBJECT

  static Product createAlertProduct(ScreenTestEnvironment& env, const std::string& orgId, const std::string& name,
                                    const std::string& sku, double alert, int64_t expiryAlertDays = 0) {
    Product p;
    p.orgId = orgId;
    p.name = name;
    p.sku = sku;
    p.lowStockAlert = alert;
    p.expiryAlertDays = expiryAlertDays;
    return env.container().read(inventoryServiceProvider)->createProduct(p);
  }

  static void stock(ScreenTestEnvironment& env, const std::string& orgId, int64_t productId, double quantity,
                    std::optional<std::string> batch = std::nullopt, std::optional<DateTime> expiry = std::nullopt) {
    OpeningStockRequest request;
    request.orgId = orgId;
    request.productId = productId;
    request.quantity = quantity;
    request.unitCost = 2;
    request.batchNumber = std::move(batch);
    request.expiryDate = expiry;
    env.container().read(inventoryServiceProvider)->recordOpeningStock(request);
  }

  static void search(ScreenTestEnvironment& env, StockAlertScreen& screen, const QString& text) {
    QLineEdit* input = screen.searchField()->input();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(input, text);
    env.settle();
  }

  static QStringList lowStockNames(const LowStockScreen& screen) {
    QStringList names;
    for (int row = 0; row < screen.list()->productModel()->rowCount(); ++row) {
      names << QString::fromStdString(screen.list()->productModel()->product(row).name);
    }
    return names;
  }

 private slots:
  void lowStockListsWhatIsAtOrBelowItsLevel() {
    ScreenTestEnvironment env;
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      stock(env, orgId, createAlertProduct(env, orgId, "Exactly Ten", "SKU-9", 10).id, 10);
      stock(env, orgId, createAlertProduct(env, orgId, "Ten And A Half", "SKU-10", 10).id, 10.5);
      createAlertProduct(env, orgId, "No Level", "SKU-11", 0);
    });
    auto* screen = qobject_cast<LowStockScreen*>(env.open("/inventory/low-stock"));
    QVERIFY(screen != nullptr);
    QVERIFY(!screen->isLoading());
    const QStringList names = lowStockNames(*screen);
    QVERIFY(names.contains(QStringLiteral("Exactly Ten")));
    QVERIFY(!names.contains(QStringLiteral("Ten And A Half")));
    QVERIFY(!names.contains(QStringLiteral("No Level")));
    env.forEachLook(*screen, QStringLiteral("low_stock"), [&] { return screen = qobject_cast<LowStockScreen*>(env.open("/inventory/low-stock")); });

    search(env, *screen, QStringLiteral("sku-9"));
    QCOMPARE(lowStockNames(*screen), QStringList{QStringLiteral("Exactly Ten")});
    screen->list()->tapRow(0);
    env.settle();
    QVERIFY(screen->window()->findChild<ProductDetailDialog*>() != nullptr);

    search(env, *screen, QStringLiteral("Xyz"));
    QCOMPARE(screen->emptyState()->titleLabel()->text(), QStringLiteral("No Matches"));
    QCOMPARE(screen->emptyState()->messageLabel()->text(), QStringLiteral("No low stock items match 'Xyz'."));
  }

  void expiringListShowsTheDaysLeft() {
    ScreenTestEnvironment env;
    const DateTime now = env.clock().now();
    constexpr int64_t hour = DateTime::kMicrosPerHour;
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      const int64_t id = createAlertProduct(env, orgId, "Fresh Curd", "CURD-1", 0, 30).id;
      stock(env, orgId, id, 3, std::string("ABC-23H"), now.addMicroseconds(23 * hour));
      stock(env, orgId, id, 3, std::string("ABC-30H"), now.addMicroseconds(30 * hour));
      stock(env, orgId, id, 3, std::string("PAST-20H"), now.addMicroseconds(-20 * hour));
      stock(env, orgId, id, 3, std::string("PAST-30H"), now.addMicroseconds(-30 * hour));
      stock(env, orgId, id, 3, std::string("FAR-31D"), now.addDays(31).addMicroseconds(hour));
      const int64_t noAlert = createAlertProduct(env, orgId, "Never Listed", "NL-1", 0, 0).id;
      stock(env, orgId, noAlert, 3, std::string("OLD"), now.addDays(-5));
    });
    auto* screen = qobject_cast<ExpiringStockScreen*>(env.open("/inventory/expiring"));
    QVERIFY(screen != nullptr);
    QVERIFY(!screen->isLoading());
    ExpiringStockList& list = *screen->list();
    QHash<QString, QString> chips;
    QHash<QString, bool> expired;
    for (int row = 0; row < list.rowCountShown(); ++row) {
      const QStringList parts = list.rowText(row).split(QLatin1Char('|'));
      QVERIFY(!parts[0].startsWith(QStringLiteral("Never Listed")));
      const QString batch = parts[1].section(QStringLiteral(" \u2022"), 0, 0).mid(7);
      chips[batch] = parts[2];
      expired[batch] = list.rowExpired(row);
      if (batch == QStringLiteral("ABC-23H")) QVERIFY(parts[1].endsWith(QStringLiteral("\nQty: 3.0")));
    }
    QCOMPARE(chips.value(QStringLiteral("ABC-23H")), QStringLiteral("Today"));
    QCOMPARE(chips.value(QStringLiteral("ABC-30H")), QStringLiteral("1 days"));
    QCOMPARE(chips.value(QStringLiteral("PAST-20H")), QStringLiteral("Today"));
    QCOMPARE(chips.value(QStringLiteral("PAST-30H")), QStringLiteral("Expired"));
    QVERIFY(expired.value(QStringLiteral("PAST-30H")));
    QVERIFY(!chips.contains(QStringLiteral("FAR-31D")));
    env.forEachLook(*screen, QStringLiteral("expiring_stock"), [&] { return screen = qobject_cast<ExpiringStockScreen*>(env.open("/inventory/expiring")); });

    search(env, *screen, QStringLiteral("abc"));
    QCOMPARE(screen->list()->rowCountShown(), 2);
    screen->list()->tapRow(0);
    env.settle();
    auto* dialog = screen->window()->findChild<ProductDetailDialog*>();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->product().name, std::string("Fresh Curd"));
    search(env, *screen, QStringLiteral("Xyz"));
    QCOMPARE(screen->emptyState()->messageLabel()->text(), QStringLiteral("No expiring items match 'Xyz'."));
  }

  void aFailedLoadOffersRetry() {
    ScreenTestEnvironment env;
    env.open("/inventory/low-stock");
    auto* screen = new FailingOnceLowStockScreen(env.context());
    std::unique_ptr<QWidget> window(new QWidget);
    screen->setParent(window.get());
    window->resize(900, 600);
    screen->resize(900, 600);
    window->show();
    env.settle();
    QVERIFY(screen->isLoading());
    QVERIFY(screen->loadError()->isVisible());
    QCOMPARE(screen->loadError()->messageLabel()->text(), QStringLiteral("database is locked"));
    screen->loadError()->retryButton()->click();
    env.settle();
    QVERIFY(!screen->isLoading());
    QVERIFY(!screen->loadError()->isVisible());
    QVERIFY(screen->list()->productModel()->rowCount() >= 1);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::StockAlertListsTest)
#include "stock_alert_lists_test.moc"
