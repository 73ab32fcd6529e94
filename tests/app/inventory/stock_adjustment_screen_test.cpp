/*
 * Takes the adjustment form through both directions. A decrease is tried beyond the stock and then
 * at its exact limit, with the stored entries read from the database after each save; an increase
 * is stopped by a note of spaces only. Each direction brings its own reasons, so the tests check
 * which buttons exist as well as what is saved. Toasts are taken after each decrease, which lets
 * the next check expect a single message.
 */
#include <QPushButton>
#include <QVariantAnimation>
#include <QtTest>

#include "app/inventory/stock_adjustment_screen.h"
#include "app/kit/quell_card.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/inventory_service.h"
#include "core/navigation/app_router.h"
#include "core/state/provider_container.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"
#include "stock_entry_test_driver.h"

namespace quellix::app {

using namespace stockformtest;

// The stock adjustment form on the shop's books: a decrease larger than the stock is refused,
// one within it is stored with its reason and note.
class StockAdjustmentScreenTest : public QObject {
  Q_OBJECT

  static std::vector<StockEntry> adjustments(ScreenTestEnvironment& env, int64_t productId) {
    // Entries of other types for the same product are left out, so an empty result means that no
    // adjustment was stored, not that there is no stock.
    return env.storage()
        .database()
        .collection<StockEntry>()
        .filter()
        .productIdEqualTo(productId)
        .typeEqualTo(StockEntryType::adjustment)
        .findAll();
  }

 private slots:
  void aDecreaseStaysWithinTheStock() {
    ScreenTestEnvironment env;
    Product jar;
    jar.name = "Glass Jar";
    jar.sku = "JAR-1";
    // The jar starts with 10 in stock, the figure that both the refused 15 and the accepted 10 are
    // measured against.
    const int64_t jarId = seedStockedProduct(env, jar, 10, 30);
    auto* screen = qobject_cast<StockAdjustmentScreen*>(env.open("/inventory/adjustment"));
    QVERIFY(screen);
    env.settle();
    QWidget* window = screen->window();
    QVERIFY(named<QPushButton>(screen, "reasonDamage"));
    // The form opens as a decrease, so a reason that belongs to an increase must not be there at
    // all.
    QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("reasonFound")));

    choose(named<SearchableDropdown>(screen, "stockFormProduct"), QStringLiteral("Glass Jar"));
    typeInto(named<CustomTextField>(screen, "adjustmentQuantity"), QStringLiteral("15"));
    typeInto(named<CustomTextField>(screen, "adjustmentNotes"), QStringLiteral("broken"));
    env.settle();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(takeToasts(window), std::vector<std::string>{"Cannot remove 15.0 pcs. Available stock: 10.0 pcs"});
    // The toast alone would not prove that the books were left as they were.
    QVERIFY(adjustments(env, jarId).empty());

    // Exactly the whole stock, the largest decrease that is still allowed.
    typeInto(named<CustomTextField>(screen, "adjustmentQuantity"), QStringLiteral("10"));
    env.settle();
    shootTopAndEnd(env, screen, QStringLiteral("stock_adjustment_screen"));
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    const std::vector<StockEntry> stored = adjustments(env, jarId);
    QCOMPARE(stored.size(), size_t(1));
    // No reason was clicked, so Damage is the one chosen from the start; its name is put before
    // the typed note.
    QCOMPARE(stored[0].notes, std::optional<std::string>("Damage: broken"));
    // The quantity is typed without a sign, and the direction makes it negative: 10 is stored as
    // -10.
    QCOMPARE(stored[0].quantity, -10.0);
    QCOMPARE(takeToasts(window), std::vector<std::string>{"Stock adjusted: -10.0 pcs of Glass Jar"});
    QCOMPARE(env.router().currentLocation(), std::string("/inventory"));
  }

  void anIncreaseOffersItsOwnReasonsAndNeedsANote() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<StockAdjustmentScreen*>(env.open("/inventory/adjustment"));
    QVERIFY(screen);
    env.settle();
    QTest::mouseClick(named<QuellCard>(screen, "increaseStock"), Qt::LeftButton);
    env.settle();
    QVERIFY(screen->form().increase());
    // The cards change hands over 200 ms: each moves from its former look to its new one.
    for (const char* name : {"increaseStock", "decreaseStock"}) {
      auto* card = named<QuellCard>(screen, name);
      QVERIFY(card->lookAnimation());
      QCOMPARE(card->lookAnimation()->duration(), StockAdjustmentScreen::kDirectionSwitchMs);
      // Polls while events keep running, so the animation can reach its end. The border widths
      // below are read after both cards have stopped, since a width read midway could lie between
      // 1 and 2.
      QTRY_COMPARE(card->lookAnimation()->state(), QAbstractAnimation::Stopped);
    }
    QCOMPARE(named<QuellCard>(screen, "increaseStock")->border().width, 2.0);
    QCOMPARE(named<QuellCard>(screen, "decreaseStock")->border().width, 1.0);
    QVERIFY(named<QPushButton>(screen, "reasonFound"));
    QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("reasonDamage")));
    // An increase draws on no existing batch, so the batch part of the form is gone.
    QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("stockFormBatches")));

    const std::string product = testing::seededProductNames().front();
    choose(named<SearchableDropdown>(screen, "stockFormProduct"), QString::fromStdString(product));
    typeInto(named<CustomTextField>(screen, "adjustmentQuantity"), QStringLiteral("2"));
    // Spaces only, which has to count as no note.
    typeInto(named<CustomTextField>(screen, "adjustmentNotes"), QStringLiteral("   "));
    env.settle();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();
    // The message appears at the field itself, and the route below shows that the form stayed
    // open.
    QCOMPARE(named<CustomTextField>(screen, "adjustmentNotes")->errorLabel()->text(),
             QStringLiteral("Please provide a note for this adjustment"));
    QCOMPARE(env.router().currentLocation(), std::string("/inventory/adjustment"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::StockAdjustmentScreenTest)
#include "stock_adjustment_screen_test.moc"
