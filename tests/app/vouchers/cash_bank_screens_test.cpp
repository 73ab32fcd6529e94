/*
 * Drives the cash and bank screen against a seeded environment and checks what it shows against
 * the accounting data underneath. Each test builds its own ScreenTestEnvironment, opens
 * "/cash-bank" and works on the returned screen, so no ledger carries over from one test to
 * another. Dialogs live as overlays under the screen's window; the helpers find the newest open
 * one by its content type, and env.settle() has to run between triggering a dialog and looking for
 * it. The forEachLook callbacks rebuild the screen and its dialogs, so pointers taken earlier must
 * be reassigned inside them before the test goes on.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/accounting/ledger_statement_dialog.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_pagination.h"
#include "app/vouchers/add_edit_account_dialog.h"
#include "app/vouchers/cash_and_bank_dashboard_screen.h"
#include "app/vouchers/ledger_has_transactions_dialog.h"
#include "app/kit/view_parts.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/voucher_providers.h"
#include "core/model/journal_entry.h"
#include "core/model/voucher.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"
#include "shown_windows.h"
#include "voucher_test_support.h"

namespace quellix::app {

namespace {

// Returns the T inside the most recently added overlay that is still open, or null when there is
// none. The tests use the null result to prove that a dialog has closed.
template <class T>
T* topDialog(QWidget* screen) {
  auto overlays = screen->window()->findChildren<QuellDialogOverlay*>();
  // Children are listed in the order they stand under the window, so walking backwards meets the
  // newest overlay first when dialogs are stacked.
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
    // A finished overlay can still be a child of the window; without this skip a dialog that was
    // just closed would count as open.
    if ((*it)->isFinished()) continue;
    if (auto* found = (*it)->findChild<T*>()) return found;
  }
  return nullptr;
}

// Closes every dialog still open over the window.
void closeAllDialogs(QWidget* window) {
  // findChildren returns a list of its own, so finishing an overlay does not disturb the loop.
  // Finishing with nullopt closes the dialog without a result.
  for (QuellDialogOverlay* overlay : window->findChildren<QuellDialogOverlay*>()) {
    if (!overlay->isFinished()) overlay->finish(std::nullopt);
  }
}

// The screen opens dialogs by row, while the tests remember ledger ids. The row is looked up again
// after a change because it is only an index into the current accounts list; -1 means the ledger
// is not listed.
int rowOfLedger(const CashAndBankDashboardScreen& screen, int64_t ledgerId) {
  for (size_t i = 0; i < screen.accounts().size(); ++i) {
    if (screen.accounts()[i].id == ledgerId) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// The cash and bank accounts over a seeded shop: the totals, an account added, edited, refused
// and deleted through the dialog, and a statement opened from a card.
class CashBankScreensTest : public QObject {
  Q_OBJECT

 private slots:
  void totalsLeaveOutTheNonCashLedgers() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<CashAndBankDashboardScreen*>(env.open("/cash-bank"));
    QVERIFY(screen);
    auto accounting = env.container().read(accountingServiceProvider);
    const auto money = env.container().read(orgMoneyFormattersProvider);
    double cash = 0;
    double bank = 0;
    // The expected sums come straight from the ledgers, picked by id, so they do not depend on how
    // the screen chooses its accounts.
    for (const Ledger& ledger : accounting->getAllLedgers(env.orgId())) {
      if (ledger.id == env.books().cashLedgerId) cash += ledger.currentBalance;
      if (ledger.id == env.books().bankLedgerId) bank += ledger.currentBalance;
    }
    // The seeded trading leaves stock and credit sales in the same group; neither is money.
    const auto inventory = accounting->findLedgerByName(env.orgId(), "Inventory");
    // Guards the test itself: with a zero inventory balance, the totals below would match even if
    // stock were wrongly added in.
    QVERIFY(inventory && inventory->currentBalance != 0);
    for (const Ledger& ledger : screen->accounts()) {
      QVERIFY2(ledger.name != "Inventory" && ledger.name != "Accounts Receivable" && ledger.name != "Tax Receivable",
               ledger.name.c_str());
    }
    // Label 0 holds the combined total, label 1 cash and label 2 bank. The texts are compared
    // after formatting with the organisation's own money formatter.
    QCOMPARE(screen->totalLabel(1)->text(), QString::fromStdString(money->format(cash)));
    QCOMPARE(screen->totalLabel(2)->text(), QString::fromStdString(money->format(bank)));
    QCOMPARE(screen->totalLabel(0)->text(), QString::fromStdString(money->format(cash + bank)));
    env.forEachLook(*screen, QStringLiteral("cash_and_bank"), [&env]() -> QWidget* { return env.open("/cash-bank"); });
  }

  void addsEditsAndDeletesAnAccount() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<CashAndBankDashboardScreen*>(env.open("/cash-bank"));
    const size_t before = screen->accounts().size();
    screen->openAddDialog();
    env.settle();
    auto* dialog = topDialog<AddEditAccountDialog>(screen);
    QVERIFY(dialog);
    QTest::mouseClick(dialog->bankSegment(), Qt::LeftButton);
    QVERIFY(dialog->isBank());
    // The bank name is still empty here, so saving must leave the dialog open with an error on
    // that field.
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QCOMPARE(dialog->bankNameField()->errorLabel()->text(), QStringLiteral("This field is required"));
    // The spaces around the name are deliberate: the account is later expected as "Global IME",
    // which shows that saving trims it. The lambda takes the dialog as a parameter because it also
    // fills the ones rebuilt for each look.
    const auto fill = [](AddEditAccountDialog* d) {
      d->bankNameField()->input()->setText(QStringLiteral("  Global IME  "));
      d->accountNumberField()->input()->setText(QStringLiteral("0042"));
      d->openingBalanceField()->input()->setText(QStringLiteral("1500"));
    };
    fill(dialog);
    env.settle();
    // The callback captures by reference and replaces both screen and dialog, since the save click
    // after it must reach the last dialog built, with the same input typed in again.
    env.forEachLook(*screen->window(), QStringLiteral("account_dialog"), [&]() -> QWidget* {
      closeAllDialogs(screen->window());
      screen = qobject_cast<CashAndBankDashboardScreen*>(env.open("/cash-bank"));
      screen->openAddDialog();
      env.settle();
      dialog = topDialog<AddEditAccountDialog>(screen);
      dialog->setBank(true);
      fill(dialog);
      env.settle();
      return screen->window();
    });
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(!topDialog<AddEditAccountDialog>(screen));
    QCOMPARE(screen->accounts().size(), before + 1);
    // Taken as a copy, because the accounts list changes with the edit and the deletion while the
    // id is still needed. The new account is expected at the end of the list.
    const Ledger added = screen->accounts().back();
    QCOMPARE(added.name, std::string("Global IME"));
    // The number is kept as text, so the leading zeros of "0042" survive.
    QCOMPARE(added.accountNumber, std::optional<std::string>("0042"));
    QCOMPARE(added.currentBalance, 1500.0);

    // Editing renames it after its bank; the opening balance cannot change.
    screen->openEditDialog(rowOfLedger(*screen, added.id));
    env.settle();
    dialog = topDialog<AddEditAccountDialog>(screen);
    // An existing account cannot switch between cash and bank: in edit mode the dialog has no
    // segment at all and bankSegment() is null.
    QVERIFY(dialog && dialog->isEditing() && !dialog->bankSegment());
    QCOMPARE(dialog->openingBalanceField()->input()->text(), QStringLiteral("1500.00"));
    QVERIFY(!dialog->openingBalanceField()->isEnabled());
    dialog->bankNameField()->input()->setText(QStringLiteral("Global IME Bank"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(screen->accounts()[static_cast<size_t>(rowOfLedger(*screen, added.id))].name, std::string("Global IME Bank"));

    // Only its own opening balance touches it: deleted after the confirmation.
    screen->openEditDialog(rowOfLedger(*screen, added.id));
    env.settle();
    topDialog<AddEditAccountDialog>(screen)->requestDelete();
    env.settle();
    auto overlays = screen->window()->findChildren<QuellDialogOverlay*>();
    // The confirmation opens on top of the edit dialog, so its button is searched for in the last
    // overlay only, by object name.
    QTest::mouseClick(overlays.last()->findChild<QPushButton*>(QStringLiteral("dialogConfirm")), Qt::LeftButton);
    env.settle();
    QCOMPARE(rowOfLedger(*screen, added.id), -1);
    QCOMPARE(takeShownToast(screen), std::string("Account deleted successfully"));
  }

  void refusesAnAccountWithPostings() {
    ScreenTestEnvironment env;
    int64_t pettyId = 0;
    // Seeded before the screen opens, so the account and its vouchers are already there when the
    // list is first loaded.
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      auto accounting = env.container().read(accountingServiceProvider);
      Ledger petty;
      petty.orgId = orgId;
      petty.name = "Petty Cash";
      petty.groupId = accounting->findGroupByName(orgId, "Current Assets")->id;
      accounting->createLedger(petty);
      // createLedger writes the new id back into the ledger it is given, so the id can only be
      // read after the call.
      pettyId = petty.id;
      auto vouchers = env.container().read(voucherServiceProvider);
      // Two contra vouchers, 300 and 120, both with the petty ledger as main ledger; they are the
      // 2 in the message, the badge and the list below.
      for (double amount : {300.0, 120.0}) {
        Voucher v;
        v.orgId = orgId;
        v.type = VoucherType::contra;
        v.date = DateTime::local(2024, 3, 1);
        v.amount = amount;
        v.mainLedgerId = pettyId;
        v.oppositeLedgerId = env.books().cashLedgerId;
        vouchers->createVoucher(v);
      }
    });
    auto* screen = qobject_cast<CashAndBankDashboardScreen*>(env.open("/cash-bank"));
    screen->openEditDialog(rowOfLedger(*screen, pettyId));
    env.settle();
    topDialog<AddEditAccountDialog>(screen)->requestDelete();
    env.settle();
    // With postings present no confirmation is asked: the edit dialog gives way directly to the
    // refusal.
    QVERIFY(!topDialog<AddEditAccountDialog>(screen));
    auto* refusal = topDialog<LedgerHasTransactionsDialog>(screen);
    QVERIFY(refusal);
    QCOMPARE(refusal->messageLabel()->text(),
             QStringLiteral("Cannot delete \"Petty Cash\" because it is involved in 2 transactions. Please delete or "
                            "void those transactions first."));
    QCOMPARE(refusal->countBadge()->text(), QStringLiteral("2"));
    QCOMPARE(refusal->list()->model()->rowCount(), 2);
    env.forEachLook(*screen->window(), QStringLiteral("account_refusal"), [&]() -> QWidget* {
      closeAllDialogs(screen->window());
      screen = qobject_cast<CashAndBankDashboardScreen*>(env.open("/cash-bank"));
      screen->openEditDialog(rowOfLedger(*screen, pettyId));
      env.settle();
      topDialog<AddEditAccountDialog>(screen)->requestDelete();
      env.settle();
      refusal = topDialog<LedgerHasTransactionsDialog>(screen);
      return screen->window();
    });
    QTest::mouseClick(refusal->understoodButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(!topDialog<LedgerHasTransactionsDialog>(screen));
    QVERIFY(rowOfLedger(*screen, pettyId) >= 0);

    // The seeded cash is a system ledger: the deletion is refused with its own message.
    screen->openEditDialog(rowOfLedger(*screen, env.books().cashLedgerId));
    env.settle();
    auto* dialog = topDialog<AddEditAccountDialog>(screen);
    // Unlike the petty account, cash gets as far as the confirmation, although both vouchers name
    // it as their opposite ledger. The refusal only arrives as a toast after confirming, and the
    // edit dialog stays open.
    dialog->requestDelete();
    env.settle();
    auto overlays = screen->window()->findChildren<QuellDialogOverlay*>();
    QTest::mouseClick(overlays.last()->findChild<QPushButton*>(QStringLiteral("dialogConfirm")), Qt::LeftButton);
    env.settle();
    QCOMPARE(takeShownToast(screen), std::string("Cannot delete a System Ledger (e.g., Cash, Sales, Equity)."));
    QVERIFY(topDialog<AddEditAccountDialog>(screen));
  }

  void opensTheStatementOfACard() {
    ScreenTestEnvironment env;
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      auto vouchers = env.container().read(voucherServiceProvider);
      // Thirty vouchers on the cash ledger overfill a page of 20, so a second page exists. Even
      // numbers are receipts and odd ones payments, one a day from 1 June to 30 June 2023, with
      // amounts from 10 to 39.
      for (int i = 0; i < 30; ++i) {
        Voucher v;
        v.orgId = orgId;
        v.type = i % 2 == 0 ? VoucherType::receipt : VoucherType::payment;
        v.date = DateTime::local(2023, 6, 1).addDays(i);
        v.amount = 10 + i;
        v.mainLedgerId = env.books().cashLedgerId;
        v.oppositeLedgerId = env.books().rentLedgerId;
        v.notes = "Petty expense " + std::to_string(i);
        vouchers->createVoucher(v);
      }
    });
    auto* screen = qobject_cast<CashAndBankDashboardScreen*>(env.open("/cash-bank"));
    const int row = rowOfLedger(*screen, env.books().cashLedgerId);
    QVERIFY(row >= 0);
    {
      // The statement's lists stand in the dialog before any is shown: none opens as a window.
      const ShownWindows shown;
      // The watcher lives only in this block, so it covers just the opening of the statement.
      screen->openStatement(row);
      env.settle();
      QCOMPARE(shown.names(), QStringList());
    }
    auto* statement = topDialog<AccountHistoryDialog>(screen);
    QVERIFY(statement);
    QCOMPARE(statement->nameLabel()->text(), QStringLiteral("Cash"));
    QCOMPARE(statement->shownView(), statement->list()->parentWidget());
    // Counts journal entries with at least one line on the cash ledger, seeded trading included;
    // an entry with several such lines counts once.
    const int64_t total = env.storage()
                              .database()
                              .collection<JournalEntry>()
                              .filter()
                              .orgIdEqualTo(env.orgId())
                              .linesElement([&](JournalLineQuery& l) { l.ledgerIdEqualTo(env.books().cashLedgerId); })
                              .count();
    // The first page shows at most 20 entries: a total of 30 or more gives 20 rows.
    QCOMPARE(statement->list()->model()->rowCount(), static_cast<int>(std::min<int64_t>(total, 20)));
    QVERIFY(statement->pagination()->isVisible());
    env.forEachLook(*screen->window(), QStringLiteral("ledger_statement"), [&]() -> QWidget* {
      closeAllDialogs(screen->window());
      screen = qobject_cast<CashAndBankDashboardScreen*>(env.open("/cash-bank"));
      screen->openStatement(row);
      env.settle();
      statement = topDialog<AccountHistoryDialog>(screen);
      return screen->window();
    });
    // Pages count from 1, so one step forward from the first page gives 2.
    QTest::mouseClick(statement->pagination()->nextButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(statement->currentPage(), 2);
    QTest::mouseClick(statement->closeButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(!topDialog<AccountHistoryDialog>(screen));

    // A fresh account has nothing to show.
    Ledger fresh;
    // The ledger is declared outside the callback so that its id outlives the seeding.
    env.seed([&](LocalStorageService&, const std::string& orgId) {
      auto accounting = env.container().read(accountingServiceProvider);
      fresh.orgId = orgId;
      fresh.name = "Drawer";
      fresh.groupId = accounting->findGroupByName(orgId, "Current Assets")->id;
      accounting->createLedger(fresh);
    });
    // This account was seeded while the screen was already open, so the list has to be reloaded
    // before its row can be found.
    screen->refresh();
    env.settle();
    screen->openStatement(rowOfLedger(*screen, fresh.id));
    env.settle();
    statement = topDialog<AccountHistoryDialog>(screen);
    QCOMPARE(statement->shownView(), statement->emptyView());
    QVERIFY(!statement->pagination()->isVisible());
  }
};

}  // namespace quellix::app

// Creates the application object and runs the private slots in the order they are declared. The
// moc include after it is needed because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(quellix::app::CashBankScreensTest)
#include "cash_bank_screens_test.moc"
