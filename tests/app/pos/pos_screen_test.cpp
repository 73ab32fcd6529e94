#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "app/kit/eliding_label.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_search_field.h"
#include "app/pos/batch_selector_dialog.h"
#include "app/pos/cart_line_row.h"
#include "app/pos/cart_pane.h"
#include "app/pos/customer_picker.h"
#include "app/pos/discount_controls_widget.h"
#include "app/pos/pos_screen.h"
#include "app/pos/product_grid_model.h"
#include "app/pos/product_view.h"
#include "app/pos/tax_controls_widget.h"
#include "app/pos/unit_selection_dialog.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"
#include "core/db/collection.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/l10n/app_localizations_delegate.h"
#include "core/platform/fake_auth_service.h"
#include "core/platform/platform_providers.h"
#include "core/screens/pos/pos_money.h"
#include "core/screens/pos/pos_view_mode.h"
#include "core/state/runtime_providers.h"
#include "core/storage/storage_providers.h"
#include "cut_labels.h"
#include "fixtures/seeded_books.h"
#include "kit/kit_screenshot.h"
#include "support/storage_fixture.h"

namespace quellix::app {

// The point of sale over the books of a small shop: search, a tap in a chosen unit with a batch
// pick, steps, discount and tax, holding and restoring a cart. The figures on screen are the cart's.
class PosScreenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testing::StorageFixture> storage_;
  std::unique_ptr<ProviderContainer> container_;
  std::unique_ptr<AppLocalizations> l10n_ = lookupAppLocalizations("en");
  ThemeData light_ = AppTheme::lightTheme();
  ThemeData dark_ = AppTheme::darkTheme();

  CartNotifier& cart() { return container_->notifier(cartProvider); }
  const CartState& state() { return container_->read(cartProvider); }

  std::unique_ptr<POSScreen> openScreen(const ThemeData& theme, const AppLocalizations* l10n = nullptr) {
    ThemeStyle::apply(theme);
    auto screen = std::make_unique<POSScreen>(*container_, theme, l10n != nullptr ? *l10n : *l10n_);
    screen->resize(1280, 800);
    screen->show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(screen.get());
    // The catalogue is read off the window's thread; the test's scheduler runs that work here.
    storage_->scheduler().runPending();
    settle();
    return screen;
  }

  // Lets posted work and the closed dialogs' deferred deletes run.
  static void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void typeSearch(POSScreen& screen, const QString& text) {
    QLineEdit* input = screen.searchField()->input();
    input->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(input, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(input, text);
    }
    storage_->scheduler().advance(std::chrono::milliseconds(400));  // the list waits for a quiet 400 ms
    settle();
  }

  int rowOf(POSScreen& screen, const std::string& name) {
    const auto& products = screen.productModel()->products();
    for (size_t i = 0; i < products.size(); ++i) {
      if (products[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  void tap(POSScreen& screen, int row) {
    ProductView* view = screen.productView();
    const QModelIndex index = screen.productModel()->index(row);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
  }

  // Taps the first batch card of the open batch selector that can be picked.
  void pickFirstBatch(POSScreen& screen) {
    auto* dialog = screen.window()->findChild<BatchSelectorDialog*>();
    QVERIFY(dialog);
    auto cards = dialog->findChildren<QuellCard*>();
    QVERIFY(!cards.isEmpty());
    QTest::mouseClick(cards.first(), Qt::LeftButton);
    settle();
  }

 private slots:
  void init() {
    storage_ = std::make_unique<testing::StorageFixture>();
    testing::seedBooks(storage_->servicePtr(), storage_->clock());
    auto scheduler = std::shared_ptr<Scheduler>(&storage_->scheduler(), [](Scheduler*) {});
    container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
        localStorageServiceProvider.overrideWithValue(storage_->servicePtr()),
        authServiceProvider.overrideWithValue(std::make_shared<FakeAuthService>()),
        schedulerProvider.overrideWithValue(scheduler)});
  }

  void cleanup() {
    container_.reset();
    storage_.reset();
  }

  void sellsThroughTheScreen() {
    auto screen = openScreen(light_);
    const int all = screen->productModel()->rowCount();
    QCOMPARE(all, static_cast<int>(testing::seededProductNames().size()));
    QCOMPARE(screen->productView()->gridLayout().columns, 3);  // 1280 × 3/5 less padding and scroll bar
    // The view lays out as many cards in a row as the layout counts.
    ProductView* view = screen->productView();
    QCOMPARE(view->visualRect(screen->productModel()->index(2)).top(), view->visualRect(screen->productModel()->index(0)).top());
    QVERIFY(view->visualRect(screen->productModel()->index(3)).top() > view->visualRect(screen->productModel()->index(0)).top());
    saveKitScreenshot(*screen, QStringLiteral("pos_grid_light"));

    // Search narrows the grid; nothing matching shows the empty panel.
    typeSearch(*screen, QStringLiteral("OIL"));
    QCOMPARE(screen->productModel()->rowCount(), 1);
    typeSearch(*screen, QStringLiteral("zzz"));
    QVERIFY(screen->emptyState()->isVisible());
    typeSearch(*screen, QStringLiteral("oil"));
    QCOMPARE(screen->productModel()->product(0).name, std::string("Sunflower Oil 1 L"));

    // Oil has a box of 12: the unit dialog first, then the batch picker for one box.
    tap(*screen, 0);
    auto* units = screen->window()->findChild<UnitSelectionDialog*>();
    QVERIFY(units);
    QCOMPARE(units->choiceButtons().size(), size_t{2});
    QVERIFY(units->choiceButtons()[1]->isEnabled());
    saveKitScreenshot(*screen, QStringLiteral("pos_unit_dialog_light"));
    units->choiceButtons()[1]->click();
    units->window()->findChild<QPushButton*>(QStringLiteral("addToCart"))->click();
    settle();
    auto* batches = screen->window()->findChild<BatchSelectorDialog*>();
    QVERIFY(batches);
    QCOMPARE(batches->choice().options().requiredQuantity, 12.0);
    saveKitScreenshot(*screen, QStringLiteral("pos_batch_dialog_light"));
    pickFirstBatch(*screen);
    QCOMPARE(state().items.size(), size_t{1});
    QCOMPARE(state().items[0].unit, std::string("box"));
    QVERIFY(!state().items[0].isAutoBatch);
    QCOMPARE(state().items[0].selectedBatches->at(0).quantity, 1.0);
    // One box of 12 in the cart.
    QCOMPARE(screen->productModel()->badge(0).available, screen->productModel()->product(0).currentStock - 12);

    // Every product again; the dal goes in by its batch, then "+" takes it to 2.
    typeSearch(*screen, QString());
    QCOMPARE(screen->productModel()->rowCount(), all);
    const int dal = rowOf(*screen, "Masoor Dal 1 kg");
    tap(*screen, dal);
    pickFirstBatch(*screen);
    QCOMPARE(state().items.size(), size_t{2});
    auto plus = screen->cartPane()->linesHost()->findChildren<QToolButton*>(QStringLiteral("linePlus"));
    QCOMPARE(plus.size(), 2);
    plus[1]->click();
    settle();
    QCOMPARE(state().items[1].quantity, 2.0);
    // A double tap on the quantity asks for it: a refused text stays with its reason.
    auto quantities = screen->cartPane()->linesHost()->findChildren<QLabel*>(QStringLiteral("lineQuantity"));
    QTest::mouseDClick(quantities[1], Qt::LeftButton);
    auto* quantityField = screen->window()->findChild<QLineEdit*>(QStringLiteral("quantityDialogField"));
    QVERIFY(quantityField);
    quantityField->setText(QStringLiteral("3e1"));
    QTest::keyClick(quantityField, Qt::Key_Return);
    settle();
    QVERIFY(screen->window()->findChild<QLineEdit*>(QStringLiteral("quantityDialogField")));
    QCOMPARE(state().items[1].quantity, 2.0);
    // The reason grows the dialog; it is not left to scroll inside the old height.
    auto* quantityBody = screen->window()->findChild<QScrollArea*>(QStringLiteral("quellBaseDialogScroll"));
    QVERIFY(quantityBody);
    QCOMPARE(quantityBody->verticalScrollBar()->maximum(), 0);
    saveKitScreenshot(*screen, QStringLiteral("pos_quantity_refused_light"));
    quantityField->setText(QStringLiteral("3"));
    QTest::keyClick(quantityField, Qt::Key_Return);
    settle();
    QCOMPARE(state().items[1].quantity, 3.0);
    auto minus = screen->cartPane()->linesHost()->findChildren<QToolButton*>(QStringLiteral("lineMinus"));
    minus[1]->click();
    settle();
    QCOMPARE(state().items[1].quantity, 2.0);
    const Product& dalProduct = screen->productModel()->product(dal);
    QCOMPARE(screen->productModel()->badge(dal).available, dalProduct.currentStock - 2);

    // Discount and tax through their fields.
    QLineEdit* discount = screen->cartPane()->discountControls()->field();
    QTest::keyClicks(discount, QStringLiteral("50"));
    QCOMPARE(state().discount, 50.0);
    QTest::keyClicks(discount, QStringLiteral("e3"));  // "50e3": refused with its reason
    QCOMPARE(state().discount, 50.0);
    QVERIFY(screen->cartPane()->discountControls()->message()->isVisible());
    discount->clear();
    QTest::keyClicks(discount, QStringLiteral("50"));
    TaxControlsWidget* tax = screen->cartPane()->taxControls();
    QVERIFY(tax->isVisible());
    if (!tax->toggle()->isChecked()) tax->toggle()->click();
    QVERIFY(state().isTaxEnabled);
    tax->field()->clear();
    QTest::keyClicks(tax->field(), QStringLiteral("13"));
    QCOMPARE(state().taxRate, std::optional<double>(13.0));
    const MoneyFormat money = posMoneyFormat(container_->read(currencyProvider));
    QCOMPARE(screen->cartPane()->totalLabel()->text(), QString::fromStdString(money.format(state().grandTotal())));
    QVERIFY(state().tax() > 0);
    // A screen built without a payment handler (the registry sets one) cannot take payment.
    QVERIFY(!screen->cartPane()->payButton()->isEnabled());

    // The customer field finds an existing customer and chooses her.
    QLineEdit* customer = screen->cartPane()->customerField();
    QTest::keyClicks(customer, QStringLiteral("sita"));
    CustomerOptionPanel* options = screen->cartPane()->customerOptionPanel();
    QVERIFY(options->isVisible());
    QCOMPARE(options->model()->rowCount(), 1);
    QTest::mouseClick(options->viewport(), Qt::LeftButton, {},
                      options->visualRect(options->model()->index(0, 0)).center());
    QVERIFY(state().selectedCustomer.has_value());
    QCOMPARE(state().selectedCustomer->name, std::string("Sita Gurung"));
    QCOMPARE(customer->text(), QStringLiteral("Sita Gurung"));
    settle();
    // Her phone and city show whole in their box, above the cart's lines, in a 1280 × 800 window.
    auto* details = screen->cartPane()->findChild<QFrame*>(QStringLiteral("customerDetails"));
    QVERIFY(details && details->isVisible());
    const auto* detailText = details->findChild<QLabel*>();
    QVERIFY2(details->visibleRegion().boundingRect() == details->rect() && detailText->height() >= detailText->sizeHint().height(),
             qPrintable(QStringLiteral("%1 px of %2 shown").arg(details->visibleRegion().boundingRect().height()).arg(details->sizeHint().height())));
    // The lines under it keep their height and scroll.
    for (const QWidget* line : screen->cartPane()->linesHost()->findChildren<QFrame*>(QStringLiteral("cartLine"))) {
      const int needed = line->hasHeightForWidth() ? line->heightForWidth(line->width()) : line->sizeHint().height();
      QVERIFY2(line->height() >= needed, qPrintable(QStringLiteral("a cart line of %1 px in %2").arg(needed).arg(line->height())));
    }
    saveKitScreenshot(*screen, QStringLiteral("pos_cart_light"));

    // Hold, then restore from the held orders.
    const double heldTotal = state().grandTotal();
    screen->cartPane()->holdButton()->click();
    settle();
    QVERIFY(state().items.empty());
    QCOMPARE(state().heldCarts.size(), size_t{1});
    QVERIFY(customer->text().isEmpty());
    QVERIFY(screen->cartPane()->discountControls()->field()->text().isEmpty());
    screen->cartPane()->recallButton()->click();
    settle();
    auto restore = screen->window()->findChildren<QToolButton*>(QStringLiteral("restoreHeld"));
    QCOMPARE(restore.size(), 1);
    restore[0]->click();
    settle();
    QCOMPARE(state().items.size(), size_t{2});
    QVERIFY(state().heldCarts.empty());
    QCOMPARE(state().grandTotal(), heldTotal);
    QCOMPARE(screen->cartPane()->discountControls()->field()->text(), QStringLiteral("50.00"));
    QCOMPARE(customer->text(), QStringLiteral("Sita Gurung"));
    QCOMPARE(screen->cartPane()->totalLabel()->text(), QString::fromStdString(money.format(state().grandTotal())));
  }

  // Letters in the discount field count as 0: the discount goes, and the line under the field says
  // why, in the window's language.
  void lettersInTheDiscountFieldRemoveTheDiscount() {
    const std::unique_ptr<AppLocalizations> nepali = lookupAppLocalizations("ne");
    for (const ThemeData* theme : {&light_, &dark_}) {
      auto screen = openScreen(*theme, nepali.get());
      tap(*screen, rowOf(*screen, "Masoor Dal 1 kg"));
      pickFirstBatch(*screen);
      QCOMPARE(state().items.size(), size_t{1});
      QVERIFY(state().subtotal() > 50);
      DiscountControlsWidget* controls = screen->cartPane()->discountControls();
      QLineEdit* field = controls->field();
      field->selectAll();
      QTest::keyClicks(field, QStringLiteral("50"));
      QCOMPARE(state().discount, 50.0);
      QVERIFY(!controls->message()->isVisible());

      field->selectAll();
      QTest::keyClicks(field, QStringLiteral("abc"));
      settle();
      QCOMPARE(state().discount, 0.0);
      QCOMPARE(field->text(), QStringLiteral("abc"));  // left as typed
      QVERIFY(controls->message()->isVisible());
      QCOMPARE(controls->message()->text(), QString::fromStdString(std::string(nepali->enterANumber())));
      const MoneyFormat money = posMoneyFormat(container_->read(currencyProvider));
      QCOMPARE(screen->cartPane()->totalLabel()->text(), QString::fromStdString(money.format(state().grandTotal())));
      saveKitScreenshot(*screen, theme->isDark() ? QStringLiteral("pos_discount_letters_ne_dark")
                                                 : QStringLiteral("pos_discount_letters_ne_light"));

      // A negative amount is refused and keeps the discount; a number again takes the message away.
      field->selectAll();
      QTest::keyClicks(field, QStringLiteral("20"));
      QCOMPARE(state().discount, 20.0);
      QVERIFY(!controls->message()->isVisible());
      field->selectAll();
      QTest::keyClicks(field, QStringLiteral("-5"));
      QCOMPARE(state().discount, 20.0);
      QCOMPARE(controls->message()->text(), QString::fromStdString(std::string(nepali->enterNonNegativeNumber())));

      cart().clearCart();
      settle();
    }
  }

  // The customer field's options stand in a 300 × 200 px panel under the field, each the name
  // (wrapped, never cut) over the phone, so customers whose long names differ only at their end
  // can be told apart; a click or the keys choose one.
  void theCustomerPickerTellsLongNamesApart() {
    const std::vector<std::string> towns = {"Pokhara", "Butwal",    "Biratnagar", "Dharan",
                                            "Hetauda", "Nepalgunj", "Birgunj"};
    {
      db::Database& db = storage_->servicePtr()->database();
      const std::string orgId = storage_->servicePtr()->getOrganization()->orgId;
      db.write([&] {
        for (size_t i = 0; i < towns.size(); ++i) {
          Customer c;
          c.orgId = orgId;
          c.name = "Shree Laxmi Narayan General Order Suppliers " + towns[i];
          c.phone = "98410" + std::to_string(20000 + i);
          db.collection<Customer>().put(c);
        }
      });
    }
    for (const ThemeData* theme : {&light_, &dark_}) {
      auto screen = openScreen(*theme);
      QLineEdit* field = screen->cartPane()->customerField();
      field->setFocus();
      QTest::keyClicks(field, QStringLiteral("shree laxmi"));
      CustomerOptionPanel* panel = screen->cartPane()->customerOptionPanel();
      QVERIFY(panel->isVisible());
      QCOMPARE(panel->size(), QSize(300, 200));
      const QPoint fieldBottomLeft = field->mapToGlobal(QPoint(0, field->height()));
      // Under the field's left edge, unless the screen ends first: then against the screen's edge.
      QVERIFY(panel->geometry().left() == fieldBottomLeft.x() ||
              panel->geometry().right() == panel->screen()->availableGeometry().right());
      QVERIFY(std::abs(panel->geometry().top() - fieldBottomLeft.y()) <= 1);
      QCOMPARE(panel->model()->rowCount(), static_cast<int>(towns.size()));
      const CustomerOptionDelegate* delegate = panel->optionDelegate();
      QStringList seen;
      for (int row = 0; row < panel->model()->rowCount(); ++row) {
        const QModelIndex index = panel->model()->index(row, 0);
        const QString name = index.data().toString();
        const QRect nameBox = delegate->nameRect(index);
        const QFontMetrics metrics(delegate->nameFont(name));
        // Wrapped over two lines inside the panel, every word of it drawn.
        QVERIFY2(nameBox.height() >= 2 * metrics.lineSpacing(), qPrintable(name));
        QVERIFY(nameBox.right() < panel->viewport()->width());
        QVERIFY(metrics.boundingRect(QRect(0, 0, nameBox.width(), 10'000), Qt::TextWordWrap, name).height() <=
                nameBox.height());
        const QRect phoneBox = delegate->phoneRect(index);
        QVERIFY(phoneBox.top() > nameBox.bottom());
        QVERIFY(panel->visualRect(index).height() >= phoneBox.bottom());
        QVERIFY(index.data(CustomerOptionModel::kPhoneRole).toString().startsWith(QStringLiteral("984102000")));
        seen << name + index.data(CustomerOptionModel::kPhoneRole).toString().right(1);
      }
      QCOMPARE(static_cast<qsizetype>(QSet<QString>(seen.begin(), seen.end()).size()),
               static_cast<qsizetype>(towns.size()));
      QVERIFY(panel->verticalScrollBar()->maximum() > 0);  // seven of them scroll in the panel
      saveKitScreenshot(*panel, theme->isDark() ? QStringLiteral("pos_customer_picker_dark")
                                                : QStringLiteral("pos_customer_picker_light"));

      // The fifth, scrolled to and clicked.
      const QModelIndex fifth = panel->model()->index(4, 0);
      panel->scrollTo(fifth);
      const QString fifthName = fifth.data().toString();
      QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, panel->visualRect(fifth).center());
      settle();
      QVERIFY(!panel->isVisible());
      QVERIFY(state().selectedCustomer.has_value());
      QCOMPARE(QString::fromStdString(state().selectedCustomer->name), fifthName);
      QCOMPARE(field->text(), fifthName);

      // Typing over the name offers them again; the arrow key and Enter take the first.
      field->selectAll();
      QTest::keyClicks(field, QStringLiteral("9841020002"));
      QVERIFY(panel->isVisible());
      QCOMPARE(panel->model()->rowCount(), 1);
      // The open panel has the keyboard, as it has on the desktop.
      QTest::keyClick(panel, Qt::Key_Down);
      QTest::keyClick(panel, Qt::Key_Return);
      settle();
      QCOMPARE(state().selectedCustomer->phone, std::optional<std::string>("9841020002"));
      cart().clearCart();
      settle();
    }
  }

  // A change of a shown product's stock (a sale elsewhere) reaches its card without laying the
  // grid out again, so the grid stays where it was scrolled.
  void aChangedStockKeepsTheGridWhereItIs() {
    auto screen = openScreen(light_);
    ProductGridModel* model = screen->productModel();
    QVERIFY(model->rowCount() > 1);
    const int row = model->rowCount() - 1;
    Product changed = model->product(row);
    const double stock = changed.currentStock;
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    changed.currentStock = stock + 5;
    const std::shared_ptr<const ProductSearchIndex> before = model->products().index();
    db::Database& db = storage_->servicePtr()->database();
    db.write([&] { db.collection<Product>().put(changed); });
    storage_->scheduler().runPending();
    settle();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().value<QModelIndex>().row(), row);
    QCOMPARE(model->product(row).currentStock, stock + 5);
    // Only the written product was read again, not the catalogue.
    QVERIFY(model->products().index()->replacedFrom(*before));
  }

  // The first open shows a screenful of products at once; the rest of the catalogue, read off
  // the window's thread, joins it below without laying out or scrolling what is shown.
  void theFirstScreenfulShowsBeforeTheWholeCatalogue() {
    db::Database& db = storage_->servicePtr()->database();
    const std::string orgId = storage_->servicePtr()->getOrganization()->orgId;
    db.write([&] {
      for (int i = 0; i < kFirstProducts + 5; ++i) {
        Product p;
        p.orgId = orgId;
        p.name = "Zz item " + std::to_string(1000 + i);
        p.sku = "ZZ-" + std::to_string(i);
        p.currentStock = 4;
        db.collection<Product>().put(p);
      }
    });
    storage_->scheduler().runPending();
    const auto all = db.collection<Product>().filter().listed(orgId, {}).count();

    ThemeStyle::apply(light_);
    POSScreen screen(*container_, light_, *l10n_);
    screen.resize(1280, 800);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    settle();
    ProductGridModel* model = screen.productModel();
    QCOMPARE(model->rowCount(), static_cast<int>(kFirstProducts));
    QVERIFY(screen.productView()->isVisible());
    const std::string firstName = model->product(0).name;

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
    storage_->scheduler().runPending();  // the whole catalogue's read
    settle();
    QCOMPARE(static_cast<int64_t>(model->rowCount()), all);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(model->product(0).name, firstName);
  }

  void aLongNameGivesWayBesideTheManualChip() {
    CartItem item;
    item.id = "long";
    item.product.name = "Himalayan Organic Cold Pressed Mustard Oil Family Pack 5 L";
    item.product.sku = "OIL-5";
    item.product.unit = "pcs";
    item.unit = "pcs";
    item.quantity = 1;
    item.isAutoBatch = false;
    BatchSelection pick;
    pick.batchNumber = "B-1";
    pick.quantity = 1;
    item.selectedBatches = std::vector<BatchSelection>{pick};
    CartLineRow line(light_, item, posMoneyFormat("NPR"), QStringLiteral("Manual"));
    line.resize(420, line.sizeHint().height());
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    line.resize(420, line.heightForWidth(420) > 0 ? line.heightForWidth(420) : line.sizeHint().height());
    settle();
    saveKitScreenshot(line, QStringLiteral("pos_cart_line_long_name"));
    auto* name = line.findChild<ElidingLabel*>(QStringLiteral("lineName"));
    auto* chip = line.findChild<QLabel*>(QStringLiteral("manualChip"));
    QVERIFY(name && chip);
    const QRect nameBox(name->mapTo(&line, QPoint(0, 0)), name->size());
    const QRect chipBox(chip->mapTo(&line, QPoint(0, 0)), chip->size());
    QVERIFY(!nameBox.intersects(chipBox));
    // The name gives way on its one line: an ellipsis, and the whole name in the tool tip.
    QVERIFY2(name->text().endsWith(QChar(0x2026)), qPrintable(name->text()));
    QCOMPARE(name->toolTip(), name->fullText());
    QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width());
  }

  // A long SKU, a long unit name and a large price in a narrow cart pane: what does not fit ends
  // in an ellipsis, the total is set smaller rather than cut, and no text is cut off bare.
  void aLongLineEndsInAnEllipsis() {
    CartItem item;
    item.id = "long-sku";
    item.product.name = "Shree Ganesh Instant Noodles Family Carton";
    item.product.sku = "NOODLES-FAMILY-CARTON-24-PACKETS-MASALA";
    item.product.unit = "pcs";
    item.product.secondaryUnit = "family carton of twenty four";
    item.product.conversionFactor = 24;
    item.product.sellingPrice = 45678.5;
    item.unit = "family carton of twenty four";
    item.quantity = 3;
    item.isAutoBatch = true;
    for (const bool dark : {false, true}) {
      CartLineRow line(dark ? dark_ : light_, item, posMoneyFormat("NPR"), QStringLiteral("Manual"));
      line.resize(360, 100);
      line.show();
      QVERIFY(QTest::qWaitForWindowExposed(&line));
      line.resize(360, line.hasHeightForWidth() ? line.heightForWidth(360) : line.sizeHint().height());
      settle();
      saveKitScreenshot(line, QStringLiteral("pos_cart_line_long_sku_") + (dark ? "dark" : "light"));
      const QStringList cut = cutLabels(&line);
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
      for (const char* name : {"lineSku", "linePrice"}) {
        auto* label = line.findChild<ElidingLabel*>(QString::fromLatin1(name));
        QVERIFY2(label, name);
        QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
        QCOMPARE(label->toolTip(), label->fullText());
      }
      auto* total = line.findChild<ElidingLabel*>(QStringLiteral("lineTotal"));
      QVERIFY(total);
      QCOMPARE(total->text(), total->fullText());
      QVERIFY(total->fontMetrics().horizontalAdvance(total->text()) <= total->contentsRect().width());
    }
  }

  void cancelledDialogsAddNothingAndTheModeSurvives() {
    auto screen = openScreen(dark_);
    saveKitScreenshot(*screen, QStringLiteral("pos_grid_dark"));
    const int oil = rowOf(*screen, "Sunflower Oil 1 L");
    tap(*screen, oil);
    auto* units = screen->window()->findChild<UnitSelectionDialog*>();
    QVERIFY(units);
    saveKitScreenshot(*screen, QStringLiteral("pos_unit_dialog_dark"));
    units->window()->findChild<QPushButton*>(QStringLiteral("addToCart"))->click();  // the base unit
    settle();
    auto* batches = screen->window()->findChild<BatchSelectorDialog*>();
    QVERIFY(batches);
    QCOMPARE(batches->choice().options().requiredQuantity, 1.0);
    saveKitScreenshot(*screen, QStringLiteral("pos_batch_dialog_dark"));
    // Below the last card the list shows the dialog's surface, not a black ground.
    {
      auto* list = batches->findChild<QScrollArea*>(QStringLiteral("batchList"));
      QVERIFY(list);
      const QImage picture = batches->grab().toImage();
      const QPoint below = list->mapTo(batches, QPoint(list->width() / 2, list->height() - 4));
      QCOMPARE(picture.pixelColor(below).name(), ThemeStyle::color(dark_.colors.surface).name());
    }
    // The header's picture and the lines' icons are drawn, and the close cross is the flat button
    // of the theme, not a boxed platform button.
    int pictures = 0;
    for (const QLabel* label : batches->findChildren<QLabel*>()) pictures += label->pixmap().isNull() ? 0 : 1;
    QVERIFY2(pictures >= 2, qPrintable(QString::number(pictures)));
    QVERIFY(batches->findChild<QToolButton*>(QStringLiteral("batchClose"))->autoRaise());
    batches->findChild<QToolButton*>(QStringLiteral("batchClose"))->click();
    settle();
    QVERIFY(state().items.empty());

    screen->listButton()->click();
    QCOMPARE(container_->read(posViewModeProvider), PosViewMode::list);
    {
      // One product a row, across the whole width.
      ProductView* view = screen->productView();
      QCOMPARE(view->mode(), PosViewMode::list);
      const QRect first = view->visualRect(screen->productModel()->index(0));
      QCOMPARE(first.width(), view->viewport()->width());
      QCOMPARE(view->visualRect(screen->productModel()->index(1)).top(), first.bottom() + 1);
    }
    saveKitScreenshot(*screen, QStringLiteral("pos_list_dark"));
    screen.reset();
    auto again = openScreen(light_);
    QCOMPARE(again->productView()->mode(), PosViewMode::list);
    QVERIFY(again->listButton()->isChecked());
    saveKitScreenshot(*again, QStringLiteral("pos_list_light"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::PosScreenTest)
#include "pos_screen_test.moc"
