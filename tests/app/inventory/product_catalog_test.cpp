#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <any>
#include <chrono>

#include "app/inventory/product_catalog_screen.h"
#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_view.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_search_field.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/navigation/app_router.h"
#include "core/util/scheduler.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The catalogue over the seeded shop: the shared search (name and SKU only), the category chips,
// the empty views and the roads to the product form.
class ProductCatalogTest : public QObject {
  Q_OBJECT

  static ProductCatalogScreen* openCatalog(ScreenTestEnvironment& env) {
    return qobject_cast<ProductCatalogScreen*>(env.open("/inventory/catalog"));
  }

  static void search(ScreenTestEnvironment& env, ProductCatalogScreen& screen, const QString& text) {
    QLineEdit* input = screen.searchField()->input();
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(input, text);
    env.scheduler().advance(std::chrono::milliseconds(400));  // the shared list's quiet period
    env.settle();
  }

  static int rows(const ProductCatalogScreen& screen) { return screen.list()->productModel()->rowCount(); }

  static QPushButton* chipNamed(const ProductCatalogScreen& screen, const QString& name) {
    for (QPushButton* chip : screen.chips()) {
      if (chip->text() == name) return chip;
    }
    return nullptr;
  }

 private slots:
  void filtersByCategoryAndSearch() {
    ScreenTestEnvironment env;
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      Product p;
      p.orgId = orgId;
      p.name = "Plain Biscuit";
      p.sku = "BIS-1";
      p.brand = "Dairy Best";  // the brand is not searched here
      env.container().read(inventoryServiceProvider)->createProduct(p);
    });
    ProductCatalogScreen* screen = openCatalog(env);
    QVERIFY(screen != nullptr);
    QCOMPARE(rows(*screen), 13);
    QVERIFY(!screen->chips().empty());
    QCOMPARE(screen->chips().front()->text(), QStringLiteral("All Categories"));
    QVERIFY(screen->chips().front()->isChecked());
    env.forEachLook(*screen, QStringLiteral("product_catalog"), [&] { return screen = openCatalog(env); });

    QPushButton* dairy = chipNamed(*screen, QStringLiteral("Dairy"));
    QVERIFY(dairy != nullptr);
    dairy->click();
    env.settle();
    QCOMPARE(rows(*screen), 3);
    QVERIFY(chipNamed(*screen, QStringLiteral("Dairy"))->isChecked());
    // A tap on the chosen chip goes back to every category.
    chipNamed(*screen, QStringLiteral("Dairy"))->click();
    env.settle();
    QCOMPARE(rows(*screen), 13);
    QVERIFY(screen->chips().front()->isChecked());

    search(env, *screen, QStringLiteral("milk-1"));
    QCOMPARE(rows(*screen), 1);
    search(env, *screen, QStringLiteral("dairy best"));
    QCOMPARE(screen->emptyState()->titleLabel()->text(), QStringLiteral("No matches found"));

    // Only the search text decides the empty view, not the category.
    search(env, *screen, QStringLiteral("rice"));
    chipNamed(*screen, QStringLiteral("Dairy"))->click();
    env.settle();
    QCOMPARE(screen->emptyState()->titleLabel()->text(), QStringLiteral("No matches found"));
    search(env, *screen, QString());
    chipNamed(*screen, QStringLiteral("All Categories"))->click();
    env.settle();
    QCOMPARE(rows(*screen), 13);
  }

  // The whole list is read on a worker: the page shows at once that it loads, the window's thread
  // free meanwhile, and the list takes its place when the read is done.
  void showsThatItLoadsUntilTheListIsRead() {
    for (const bool dark : {false, true}) {
      ScreenTestEnvironment::Options options;
      options.dark = dark;
      ScreenTestEnvironment env(options);
      QWidget window;
      window.resize(1280, 800);
      auto* screen = new ProductCatalogScreen(env.context(), &window);
      screen->setGeometry(window.rect());
      window.show();
      QApplication::processEvents();  // painted, the worker's read still waiting for its turn
      QVERIFY(screen->loadingState()->isVisible());
      QVERIFY(!screen->list()->isVisible());
      QCOMPARE(rows(*screen), 0);
      QVERIFY(screen->rect().contains(screen->loadingState()->geometry()));
      const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
      if (!folder.isEmpty()) {
        window.grab().save(QString::fromLocal8Bit(folder) +
                           (dark ? QStringLiteral("/product_catalog_loading_dark.png")
                                 : QStringLiteral("/product_catalog_loading_light.png")));
      }

      env.settle();
      QVERIFY(!screen->loadingState()->isVisible());
      QVERIFY(screen->list()->isVisible());
      QCOMPARE(rows(*screen), 12);
      QCOMPARE(screen->list()->productModel()->product(0).name, std::string("Basmati Rice 5 kg"));
    }
  }

  void theSharedSearchOutlivesTheScreen() {
    ScreenTestEnvironment env;
    ProductCatalogScreen* screen = openCatalog(env);
    search(env, *screen, QStringLiteral("tea"));
    QCOMPARE(rows(*screen), 1);
    screen = openCatalog(env);
    QCOMPARE(screen->searchField()->input()->text(), QStringLiteral("tea"));
    QCOMPARE(rows(*screen), 1);
  }

  void rowsAndTheButtonOpenTheProductForm() {
    ScreenTestEnvironment env;
    ProductCatalogScreen* screen = openCatalog(env);
    const Product third = screen->list()->productModel()->product(2);
    screen->list()->tapRow(2);
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/inventory/edit"));
    QCOMPARE(std::any_cast<Product>(env.router().pages().back().extra).id, third.id);
    screen = openCatalog(env);
    screen->newProductButton()->click();
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/inventory/create"));
    QVERIFY(env.router().canPop());
  }

  // The list the catalogue shows once a search finds nothing and then finds rows again (or once
  // large books finish loading) comes to the front of the page: the add button stays above it.
  void theAddButtonStaysAboveTheListItFloatsOver() {
    ScreenTestEnvironment env;
    ProductCatalogScreen* screen = openCatalog(env);
    screen->resize(1100, 800);
    QPushButton* add = screen->newProductButton();
    QCOMPARE(screen->childAt(add->geometry().center()), add);
    const int all = rows(*screen);
    search(env, *screen, QStringLiteral("zzqxy"));
    QCOMPARE(rows(*screen), 0);
    search(env, *screen, QString());
    QCOMPARE(rows(*screen), all);
    QCOMPARE(screen->childAt(add->geometry().center()), add);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ProductCatalogTest)
#include "product_catalog_test.moc"
