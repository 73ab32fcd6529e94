#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>
#include <initializer_list>
#include <memory>

#include "app/inventory/product_form_screen.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/shell/route_page_view.h"
#include "core/inventory/inventory_service.h"
#include "core/model/stock_entry.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "../kit/kit_screenshot.h"
#include "screen_test_environment.h"
#include "shown_windows.h"

namespace quellix::app {

namespace {

void typeInto(AddEditProductScreen& screen, const std::string& key, const QString& text) {
  CustomTextField* field = screen.field(key);
  QVERIFY2(field, key.c_str());
  field->input()->selectAll();
  QTest::keyClick(field->input(), Qt::Key_Backspace);
  QTest::keyClicks(field->input(), text);
}

void pressSave(AddEditProductScreen& screen) {
  auto* button = screen.saveButtonHolder()->findChild<CustomButton*>();
  QVERIFY(button);
  button->click();
}

// Each of `keys` shows `message` under its field.
void expectFieldErrors(AddEditProductScreen& screen, std::initializer_list<const char*> keys, const QString& message) {
  for (const char* key : keys) {
    QVERIFY2(screen.field(key)->errorLabel()->isVisible(), key);
    QCOMPARE(screen.field(key)->errorLabel()->text(), message);
  }
}

std::vector<Product> storedNamed(ScreenTestEnvironment& env, const std::string& name) {
  std::vector<Product> out;
  for (Product& p : env.storage().database().collection<Product>().filter().findAll()) {
    if (p.name == name) out.push_back(p);
  }
  return out;
}

}  // namespace

// The add/edit product page over the seeded shop: a new product with its opening stock, the
// field rules on screen, and an edit that keeps the stock sold while the form was open.
class ProductFormScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void createsAProductWithItsOpeningStock() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AddEditProductScreen*>(env.open("/inventory/create"));
    QVERIFY(screen);
    QVERIFY(screen->form().isCreateMode());
    QVERIFY(screen->openingStockCard());
    // The whole scrolling page, not only what fits the window.
    screen->openingStockBox()->setChecked(true);
    env.forEachLook(*screen->findChild<QScrollArea*>()->widget(), QStringLiteral("product_form_create"), [&env]() -> QWidget* {
      auto* again = qobject_cast<AddEditProductScreen*>(env.open("/inventory/create"));
      again->openingStockBox()->setChecked(true);
      return again->findChild<QScrollArea*>()->widget();
    });
    screen = qobject_cast<AddEditProductScreen*>(env.shownScreen());
    screen->openingStockBox()->setChecked(false);

    typeInto(*screen, "name", QStringLiteral("Himalayan Green Tea"));
    typeInto(*screen, "sku", QStringLiteral("   "));
    typeInto(*screen, "sellingPrice", QStringLiteral("450"));
    typeInto(*screen, "costPrice", QStringLiteral("300"));
    screen->openingStockBox()->setChecked(true);
    pressSave(*screen);
    env.settle();
    // A blank SKU and a missing opening quantity are refused under their fields.
    QVERIFY(screen->field("sku")->errorLabel()->isVisible());
    QCOMPARE(screen->field("sku")->errorLabel()->text(), QStringLiteral("This field is required"));
    QVERIFY(screen->field("openingQuantity")->errorLabel()->isVisible());
    QVERIFY(storedNamed(env, "Himalayan Green Tea").empty());
    saveKitScreenshot(*screen->window(), QStringLiteral("product_form_errors_light"));

    typeInto(*screen, "sku", QStringLiteral("TEA-GREEN"));
    typeInto(*screen, "openingQuantity", QStringLiteral("12"));
    typeInto(*screen, "costPrice", QStringLiteral("310"));  // mirrored into the unit cost
    QCOMPARE(screen->field("openingUnitCost")->text(), QStringLiteral("310"));
    pressSave(*screen);
    env.settle();
    const std::vector<Product> stored = storedNamed(env, "Himalayan Green Tea");
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored[0].sku, std::string("TEA-GREEN"));
    QCOMPARE(stored[0].currentStock, 12.0);
    QCOMPARE(stored[0].costPrice, 310.0);
    QCOMPARE(env.router().currentLocation(), std::string("/inventory"));
  }

  // A save refused for a field far above the Save button brings that field into view, its
  // message under it, with the cursor in it: the person pressing Save sees why nothing happened.
  void aRefusedSaveShowsTheFirstFieldInError() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AddEditProductScreen*>(env.open("/inventory/create"));
    QVERIFY(screen);
    typeInto(*screen, "name", QStringLiteral("Instant Noodles Carton"));
    typeInto(*screen, "sku", QStringLiteral("NDL-CTN"));
    typeInto(*screen, "sellingPrice", QStringLiteral("1200"));
    typeInto(*screen, "costPrice", QStringLiteral("-5"));
    screen->openingStockBox()->setChecked(true);
    typeInto(*screen, "openingQuantity", QStringLiteral("-3"));
    env.settle();
    // Down at the Save button, as a person is when pressing it.
    auto* scroll = screen->findChild<QScrollArea*>();
    auto* save = screen->saveButtonHolder()->findChild<CustomButton*>();
    QVERIFY(scroll && save);
    scroll->ensureWidgetVisible(save);
    const QRect view = scroll->viewport()->rect();
    const auto inView = [&](QWidget* widget) {
      return view.contains(QRect(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size()));
    };
    CustomTextField* cost = screen->field("costPrice");
    QVERIFY2(!inView(cost), "the form is longer than the window: the cost price is out of view at the Save button");
    QTest::mouseClick(save, Qt::LeftButton);
    env.settle();
    QVERIFY(cost->errorLabel()->isVisible());
    QCOMPARE(cost->errorLabel()->text(), QStringLiteral("Must not be negative"));
    QVERIFY(inView(cost));
    QVERIFY(inView(cost->errorLabel()));
    QCOMPARE(screen->window()->focusWidget(), cost->input());
    saveKitScreenshot(*screen->window(), QStringLiteral("product_form_first_error_light"));
  }

  // Letters in a number field that may stay empty are refused at the field, not stored as 0 or
  // as the field's default.
  void refusesLettersInOptionalNumbers() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AddEditProductScreen*>(env.open("/inventory/create"));
    QVERIFY(screen);
    typeInto(*screen, "name", QStringLiteral("Basmati Rice 5kg"));
    typeInto(*screen, "sku", QStringLiteral("RICE-B5"));
    typeInto(*screen, "sellingPrice", QStringLiteral("250"));
    typeInto(*screen, "costPrice", QStringLiteral("abc"));
    typeInto(*screen, "lowStockAlert", QStringLiteral("5x"));
    pressSave(*screen);
    env.settle();
    expectFieldErrors(*screen, {"costPrice", "lowStockAlert"}, QStringLiteral("Invalid number"));
    QVERIFY(storedNamed(env, "Basmati Rice 5kg").empty());

    typeInto(*screen, "costPrice", QString());
    typeInto(*screen, "lowStockAlert", QStringLiteral("5"));
    pressSave(*screen);
    env.settle();
    const std::vector<Product> stored = storedNamed(env, "Basmati Rice 5kg");
    QCOMPARE(stored.size(), size_t{1});
    QCOMPARE(stored[0].costPrice, 0.0);
    QCOMPARE(stored[0].lowStockAlert, 5.0);
  }

  // Negative money is refused at its field; a code another product has is refused in our words,
  // under the SKU field and in the toast, and nothing is stored until it is changed.
  void refusesNegativeMoneyAndATakenSku() {
    ScreenTestEnvironment env;
    const Product existing = *env.storage().database().collection<Product>().get(env.books().productIds[0]);
    auto* screen = qobject_cast<AddEditProductScreen*>(env.open("/inventory/create"));
    QVERIFY(screen);
    typeInto(*screen, "name", QStringLiteral("Masala Chai"));
    typeInto(*screen, "sku", QString::fromStdString(existing.sku));
    typeInto(*screen, "sellingPrice", QStringLiteral("-950"));
    typeInto(*screen, "costPrice", QStringLiteral("-5"));
    pressSave(*screen);
    env.settle();
    expectFieldErrors(*screen, {"sellingPrice", "costPrice"}, QStringLiteral("Must not be negative"));
    QVERIFY(storedNamed(env, "Masala Chai").empty());

    typeInto(*screen, "sellingPrice", QStringLiteral("950"));
    typeInto(*screen, "costPrice", QStringLiteral("500"));
    pressSave(*screen);
    env.settle();
    QVERIFY(!screen->field("sellingPrice")->errorLabel()->isVisible());
    const QString taken = QStringLiteral("Another product already uses the SKU %1. Choose a different SKU.")
                              .arg(QString::fromStdString(existing.sku));
    QVERIFY(screen->field("sku")->errorLabel()->isVisible());
    QCOMPARE(screen->field("sku")->errorLabel()->text(), taken);
    bool toastShown = false;
    for (QLabel* label : screen->window()->findChildren<QLabel*>()) {
      if (label->text().contains(taken)) {
        toastShown = true;
        QVERIFY(!label->text().contains(QStringLiteral("UNIQUE")));
      }
    }
    QVERIFY(toastShown);
    QVERIFY(storedNamed(env, "Masala Chai").empty());
    saveKitScreenshot(*screen->window(), QStringLiteral("product_form_refusals_light"));

    typeInto(*screen, "sku", QStringLiteral("CHAI-1"));
    pressSave(*screen);
    env.settle();
    const std::vector<Product> stored = storedNamed(env, "Masala Chai");
    QCOMPARE(stored.size(), size_t(1));
    QCOMPARE(stored[0].sellingPrice, 950.0);
  }

  void aPerishableProductsFormOpensNoWindowOfItsOwn() {
    // The expiry fields of a perishable product are shown once they stand in the form: shown
    // before, they would blink on the desktop as a window while the page is built.
    ScreenTestEnvironment env;
    Product opened = *env.storage().database().collection<Product>().get(env.books().productIds[0]);
    opened.isPerishable = true;
    env.router().start();
    env.router().go("/inventory/edit", std::any(opened));
    env.settle();
    std::unique_ptr<QWidget> built;
    {
      const ShownWindows shown;
      built.reset(buildRoutePageWidget(env.registry(), env.context(), env.router().pages().back()));
      env.settle();
      QCOMPARE(shown.names(), QStringList());
    }
    QVERIFY(qobject_cast<AddEditProductScreen*>(built.get()));
  }

  void editKeepsWhatASaleChangedMeanwhile() {
    for (const bool dark : {true, false}) {
      ScreenTestEnvironment env({.dark = dark});
      QWidget window;
      AddEditProductScreen* screen = openEditForm(env, window);
      QVERIFY(screen);
      saveKitScreenshot(window, QStringLiteral("product_form_edit_") + (dark ? "dark" : "light"));
      if (dark) continue;
      checkEditKeepsStock(env, *screen);
    }
  }

 private:
  static AddEditProductScreen* openEditForm(ScreenTestEnvironment& env, QWidget& window) {
    const Product opened = *env.storage().database().collection<Product>().get(env.books().productIds[0]);
    env.router().start();
    env.router().go("/inventory/edit", std::any(opened));
    env.settle();
    new QVBoxLayout(&window);
    window.resize(1280, 800);
    QWidget* built = buildRoutePageWidget(env.registry(), env.context(), env.router().pages().back());
    window.layout()->addWidget(built);
    window.show();
    env.settle();
    return qobject_cast<AddEditProductScreen*>(built);
  }

  static void checkEditKeepsStock(ScreenTestEnvironment& env, AddEditProductScreen& screenRef) {
    AddEditProductScreen* screen = &screenRef;
    const int64_t productId = env.books().productIds[0];
    const Product opened = *screen->form().editedProduct();
    QVERIFY(!screen->form().isCreateMode());
    QVERIFY(screen->openingStockCard() == nullptr);
    QCOMPARE(screen->field("name")->text(), QString::fromStdString(opened.name));

    // Stock leaves the shelf after the form opened.
    env.seed([&](LocalStorageService& storage, const std::string&) {
      Product sold = *storage.database().collection<Product>().get(productId);
      sold.currentStock -= 1;
      sold.stockValue -= sold.costPrice;
      storage.database().write([&] { storage.database().collection<Product>().put(sold); });
    });
    typeInto(*screen, "name", QStringLiteral("Renamed Product"));
    pressSave(*screen);
    env.settle();
    const Product stored = *env.storage().database().collection<Product>().get(productId);
    QCOMPARE(stored.name, std::string("Renamed Product"));
    QCOMPARE(stored.currentStock, opened.currentStock - 1);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ProductFormScreenTest)
#include "product_form_screen_test.moc"
