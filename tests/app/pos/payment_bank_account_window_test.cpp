/*
 * Drives the main window on a virtual display with clicks sent at screen positions, so layout and
 * stacking are tested along with the logic. The single test fills the cart through its provider,
 * opens the payment dialog, adds a bank account there, then goes to /cash-bank and compares the
 * cards and totals with the ledgers behind them. settle() runs between steps because the widgets
 * looked up next are the result of the step before.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_dropdown.h"
#include "app/kit/view_parts.h"
#include "app/pos/cart_pane.h"
#include "app/pos/payment_dialog.h"
#include "app/pos/pos_screen.h"
#include "app/shell/main_window.h"
#include "app/vouchers/account_card_model.h"
#include "app/vouchers/cash_and_bank_dashboard_screen.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/accounting_service.h"
#include "core/inventory/cart/cart_providers.h"
#include "core/navigation/app_router.h"
#include "core/screens/vouchers/cash_bank_rules.h"
#include "core/state/provider_container.h"
#include "core/storage/formatting_providers.h"
#include "screen_ink.h"
#include "screen_test_environment.h"
#include "virtual_display.h"

namespace quellix::app {

// A bank account added from the payment dialog on new books, in the real window on a 1366 x 768
// display: the Cash & Bank screen shows it under Bank (its card, its badge, the totals), not under
// Cash.
class PaymentBankAccountWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenTestEnvironment> env_;
  // Built on the container and registry of env_, so it is declared after env_ and must be
  // destroyed before it.
  std::unique_ptr<MainWindow> window_;

  // Writes a picture of the display only when QUELLIX_SCREENSHOT_DIR is set. Without it the method
  // returns at once, and no check depends on the picture.
  void saveScreen(const QString& name) {
    const QByteArray folder = qgetenv("QUELLIX_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    shownOnScreen(*window_).save(QString::fromLocal8Bit(folder) + QStringLiteral("/") + name + QStringLiteral(".png"));
  }

  // Sends the click to the top-level window's handle instead of to the target widget. Qt then
  // finds the widget under that point, so a target that is covered or off the window does not get
  // the click.
  static void clickOnScreen(QWidget* window, QWidget* target) {
    const QPoint at = rectOnScreen(target).center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->mapFromGlobal(at));
  }

 private slots:
  void init() {
    // New books: the default chart, whose only cash or bank account is Cash, so a bank row asks
    // for an account and offers to add one.
    ScreenTestEnvironment::Options options;
    options.seedBooks = false;
    env_ = std::make_unique<ScreenTestEnvironment>(options);
    window_ = std::make_unique<MainWindow>(env_->container(), env_->registry());
    window_->start();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    env_->settle();
  }
  void cleanup() {
    // The window goes first because it still refers to the environment's container.
    window_.reset();
    env_.reset();
  }

  void aBankAccountAddedAtTheCounterIsABank() {
    // The geometry checks at the end count on this size, which main() asks for; the two must be
    // changed together.
    QCOMPARE(window_->screen()->size(), QSize(1366, 768));
    env_->router().go("/pos");
    env_->settle();
    auto* pos = qobject_cast<POSScreen*>(window_->currentPage());
    QVERIFY(pos);
    Product tea;
    tea.id = 990101;
    tea.name = "Tea";
    tea.sku = "TEA-1";
    tea.sellingPrice = 250;
    tea.currentStock = 10;
    // The product goes straight into the cart without being stored. No sale is confirmed in this
    // test, so the cart serves just to open the payment dialog.
    env_->container().notifier(cartProvider).addProduct(tea, "pcs");
    env_->settle();
    clickOnScreen(window_.get(), pos->cartPane()->payButton());
    env_->settle();
    auto* dialog = window_->findChild<PaymentDialog*>();
    QVERIFY(dialog);

    // The row turned to BANK, and a new bank named where the dialog offers it.
    QuellDropdown* method = dialog->rowWidgets().at(0).method;
    clickOnScreen(window_.get(), method->box());
    env_->settle();
    QListWidget* list = method->list();
    QVERIFY(list);
    const QList<QListWidgetItem*> bank = list->findItems(QStringLiteral("BANK"), Qt::MatchExactly);
    QCOMPARE(bank.size(), 1);
    // visualItemRect gives viewport coordinates, so the click is sent to the list's viewport and
    // not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(bank.first()).center());
    env_->settle();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("newBankAccountName"));
    auto* add = dialog->findChild<QPushButton*>(QStringLiteral("addBankAccount"));
    QVERIFY(name && add);
    QVERIFY(name->isVisible());
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Everest Bank"));
    clickOnScreen(window_.get(), add);
    env_->settle();
    saveScreen(QStringLiteral("payment_bank_account_added"));
    // The new account must already be selected in the row, with no further choice by the user.
    QVERIFY(dialog->rowWidgets().at(0).account);
    QCOMPARE(dialog->rowWidgets().at(0).account->shownLabel(), QStringLiteral("Everest Bank"));
    clickOnScreen(window_.get(), dialog->closeButton());
    env_->settle();

    env_->router().go("/cash-bank");
    env_->settle();
    auto* screen = qobject_cast<CashAndBankDashboardScreen*>(window_->currentPage());
    QVERIFY(screen);
    auto* cards = qobject_cast<AccountCardModel*>(screen->grid()->model());
    QVERIFY(cards);
    // Stays -1 when no card has the name, which the check after the loop turns into a failure.
    int row = -1;
    for (int i = 0; i < cards->rowCount(); ++i) {
      if (cards->card(i).ledger.name == "Everest Bank") row = i;
    }
    QVERIFY(row >= 0);
    QVERIFY(cards->card(row).isBank);
    QCOMPARE(cards->card(row).badge, QStringLiteral("EVEREST BANK"));
    double cash = 0;
    double banks = 0;
    // The conditional yields one of the two variables itself, so += adds to whichever was picked:
    // a ledger of 500 that isBank rejects raises `cash` by 500 and leaves `banks` alone. The sums
    // are the expected texts of labels 1 and 2.
    for (const Ledger& ledger : screen->accounts()) (CashBankRules::isBank(ledger) ? banks : cash) += ledger.currentBalance;
    const auto money = env_->container().read(orgMoneyFormattersProvider);
    QCOMPARE(screen->totalLabel(1)->text(), QString::fromStdString(money->format(cash)));
    QCOMPARE(screen->totalLabel(2)->text(), QString::fromStdString(money->format(banks)));
    // Its card is where the display shows the grid.
    screen->grid()->scrollTo(cards->index(row));
    env_->settle();
    // The rectangle is in viewport coordinates: it is compared with the viewport first, then
    // mapped to global ones for the display.
    const QRect card = screen->grid()->visualRect(cards->index(row));
    QVERIFY(screen->grid()->viewport()->rect().contains(card));
    // A card inside the viewport could still lie off the display if the window reached past its
    // edge, hence this second check.
    QVERIFY(window_->screen()->geometry().contains(
        QRect(screen->grid()->viewport()->mapToGlobal(card.topLeft()), card.size())));
    saveScreen(QStringLiteral("cash_bank_after_counter_bank_account"));
  }
};

}  // namespace quellix::app

// A main of its own instead of QTEST_MAIN, because the display has to exist at the wanted size
// before the test runs. The callback returns qExec's result, which is zero when all checks passed.
int main(int argc, char** argv) {
  return quellix::app::runOnVirtualDisplay(argc, argv, {1366, 768}, [&](QApplication&) {
    quellix::app::PaymentBankAccountWindowTest test;
    return QTest::qExec(&test, argc, argv);
  });
}

#include "payment_bank_account_window_test.moc"
