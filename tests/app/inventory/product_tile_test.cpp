/*
 * Puts a product list in a bare window and taps its rows to follow both tile modes: detail opens a
 * dialog inside that window, edit pushes the product form onto the router's pages. Products come
 * from the inventory service and go into the list, and a stock entry recorded through the service
 * while the dialog is open has to reach the dialog too. The host owns the window, and with it the
 * list and the dialog, so replacing the host ends all three. Taps and clicks are settled before
 * their outcome is looked at.
 */
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <any>
#include <memory>

#include "app/inventory/product_detail_dialog.h"
#include "app/inventory/product_list_model.h"
#include "app/inventory/product_list_view.h"
#include "app/kit/quell_dialog_overlay.h"
#include "core/inventory/inventory_providers.h"
#include "core/navigation/app_router.h"
#include "core/util/clock.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The shared product row and detail dialog over the seeded shop: what a row shows, what a tap
// opens in each mode, and the dialog's figures and batches.
class ProductTileTest : public QObject {
  Q_OBJECT

  // A window holding one product list, as a screen would.
  struct Host {
    // Only the window is owned here. The list is its child and is deleted with it, so the plain
    // pointer is good as long as the window lives; moving a Host leaves both at their addresses.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ProductListView* list = nullptr;
  };

  // The list is created without a parent and gets one from addWidget, as the layout already
  // belongs to the window. Settling after show lets pending layout work finish before a caller
  // taps a row.
  static Host hostList(ScreenTestEnvironment& env, ProductTileMode mode, std::vector<Product> products) {
    Host host;
    host.window->resize(900, 700);
    auto* layout = new QVBoxLayout(host.window.get());
    host.list = new ProductListView(env.context(), mode);
    host.list->setProducts(std::move(products));
    layout->addWidget(host.list);
    host.window->show();
    env.settle();
    return host;
  }

  static std::vector<Product> seededProducts(ScreenTestEnvironment& env) {
    return env.container().read(inventoryServiceProvider)->getProducts(env.orgId());
  }

  // The dialog is searched for beneath the host's window, so one left open in another host is not
  // mistaken for it. Null means that the tap opened none.
  static ProductDetailDialog* openDialog(ScreenTestEnvironment& env, Host& host, int row) {
    host.list->tapRow(row);
    env.settle();
    return host.window->findChild<ProductDetailDialog*>();
  }

  // Goes by id, so a test need not know the order of the list. The answer is -1 when the product
  // is not listed, which callers have to rule out before using it as a row.
  static int rowOf(const ProductListView& list, int64_t productId) {
    for (int row = 0; row < list.productModel()->rowCount(); ++row) {
      if (list.productModel()->product(row).id == productId) return row;
    }
    return -1;
  }

 private slots:
  void detailModeOpensTheDialogWithFiguresAndBatches() {
    ScreenTestEnvironment env;
    Host host = hostList(env, ProductTileMode::detail, seededProducts(env));
    const int row = rowOf(*host.list, env.books().expiringProductId);
    QVERIFY(row >= 0);
    const Product product = host.list->productModel()->product(row);
    QVERIFY(!host.list->tile()->priceText(row).isEmpty());

    ProductDetailDialog* dialog = openDialog(env, host, row);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->face(), ProductDetailDialog::Face::content);
    QCOMPARE(dialog->nameLabel()->text(), QString::fromStdString(product.name));
    // Plain text keeps a name with markup characters in it from being rendered as rich text.
    QCOMPARE(dialog->nameLabel()->textFormat(), Qt::PlainText);
    QVERIFY(dialog->stockValue()->text().endsWith(QStringLiteral(" ") + QString::fromStdString(product.unit)));
    // Every listed batch still holds stock; the near-expiry batch is marked.
    const auto entries = env.container().read(inventoryServiceProvider)->getStockEntries(env.orgId(), product.id);
    int open = 0;
    // Batches that are used up are left out: remaining quantities of 5, 0 and 3 would give 2 rows.
    for (const StockEntry& entry : entries) open += entry.remainingQuantity > 0 ? 1 : 0;
    QCOMPARE(dialog->batchList()->model()->rowCount(), open);
    bool anyMarked = false;
    // The row text of a marked batch ends in "|marked". With no open batch the loop does not run
    // and the check below fails as well.
    for (int i = 0; i < open; ++i) anyMarked = anyMarked || dialog->batchRowText(i).endsWith(QStringLiteral("|marked"));
    QVERIFY(anyMarked);
    env.forEachLook(*host.window, QStringLiteral("product_detail_dialog"), [&]() -> QWidget* {
      // The dialog of the former look is finished without a result before its host is replaced,
      // since the assignment below destroys the window around it. The row number still fits,
      // because the new list is filled from the same books.
      if (auto* overlay = QuellDialogOverlay::containing(host.window->findChild<ProductDetailDialog*>())) {
        overlay->finish(std::nullopt);
      }
      env.settle();
      host = hostList(env, ProductTileMode::detail, seededProducts(env));
      openDialog(env, host, row);
      return host.window.get();
    });

    // The close button closes it.
    dialog = host.window->findChild<ProductDetailDialog*>();
    // Looked up again because the looks above may have replaced the host, and the first dialog
    // would have gone with its window.
    QVERIFY(dialog != nullptr);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(host.window->findChild<ProductDetailDialog*>() == nullptr);
  }

  void dialogFollowsNewBatchesAndEditsAfterClosing() {
    ScreenTestEnvironment env;
    Product fresh;
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      fresh.orgId = orgId;
      fresh.name = "zeta salt";
      fresh.sku = "ZS-1";
      fresh.costPrice = 4;
      fresh.sellingPrice = 6;
      fresh.lowStockAlert = 0;
      // The returned product replaces the local one, as its id is needed for the opening stock and
      // for the check of the edit page.
      fresh = env.container().read(inventoryServiceProvider)->createProduct(fresh);
    });
    Host host = hostList(env, ProductTileMode::detail, {fresh});
    QCOMPARE(host.list->tile()->priceText(0).isEmpty(), false);
    ProductDetailDialog* dialog = openDialog(env, host, 0);
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->emptyNote()->isVisibleTo(dialog));
    QCOMPARE(dialog->stockValue()->text(), QStringLiteral("0.0 pcs"));
    const QString costBefore = dialog->latestCostValue()->text();

    // A purchase while the dialog is open shows up as a batch and as the latest cost.
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      OpeningStockRequest request;
      request.orgId = orgId;
      request.productId = fresh.id;
      request.quantity = 2.46;
      request.unitCost = 9.5;
      env.container().read(inventoryServiceProvider)->recordOpeningStock(request);
    });
    // The dialog was not reopened, so this row can only have come from its following the books.
    QCOMPARE(dialog->batchList()->model()->rowCount(), 1);
    QVERIFY(dialog->batchRowText(0).startsWith(QStringLiteral("Standard Inventory|Received: ")));
    // The quantity is shown with one decimal: 2.46 becomes 2.5.
    QVERIFY(dialog->batchRowText(0).endsWith(QStringLiteral("|2.5 pcs")));
    // The unit cost of 9.5 differs from the product's cost price of 4, so the text has to change.
    QVERIFY(dialog->latestCostValue()->text() != costBefore);
    // Still the product as opened.
    QCOMPARE(dialog->stockValue()->text(), QStringLiteral("0.0 pcs"));

    QTest::mouseClick(dialog->editButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(host.window->findChild<ProductDetailDialog*>() == nullptr);
    QCOMPARE(env.router().currentLocation(), std::string("/inventory/edit"));
    // The product travels to the form as the page's extra. The cast below throws if the extra
    // holds any type other than Product.
    const std::any extra = env.router().pages().back().extra;
    QCOMPARE(std::any_cast<Product>(extra).id, fresh.id);
  }

  void editModePushesTheProductForm() {
    ScreenTestEnvironment env;
    // Gives the router a page beneath the form, which the canPop check at the end depends on.
    env.open("/inventory");
    std::vector<Product> products = seededProducts(env);
    Host host = hostList(env, ProductTileMode::edit, products);
    host.list->tapRow(2);
    env.settle();
    QVERIFY(host.window->findChild<ProductDetailDialog*>() == nullptr);
    QCOMPARE(env.router().currentLocation(), std::string("/inventory/edit"));
    // Comparing row 2 with products[2] also checks that the list keeps the order it was given.
    QCOMPARE(std::any_cast<Product>(env.router().pages().back().extra).id, products[2].id);
    QVERIFY(env.router().canPop());
    saveTileShot(env, products);
  }

  // Stands among the private slots, yet Qt Test does not run it as a test because it takes
  // parameters. The host starts out empty and is filled anew by the factory for each look.
  static void saveTileShot(ScreenTestEnvironment& env, const std::vector<Product>& products) {
    Host host;
    env.forEachLook(*host.window, QStringLiteral("product_list_tile"), [&]() -> QWidget* {
      host = hostList(env, ProductTileMode::detail, products);
      host.list->setSeparation(ProductListTile::Separation::gap);
      host.window->resize(700, 500);
      env.settle();
      return host.window.get();
    });
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ProductTileTest)
#include "product_tile_test.moc"
