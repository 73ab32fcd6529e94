#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "app/accounting/account_type_list.h"
#include "app/accounting/accounts_list_screen.h"
#include "app/accounting/ledger_row_delegate.h"
#include "app/kit/custom_button.h"
#include "app/kit/segmented_tab_bar.h"
#include "app/kit/tab_selection_controller.h"
#include "core/accounting/accounting_providers.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The chart of accounts by type over the seeded shop: a tab per type, groups over their ledgers.
class ChartOfAccountsTest : public QObject {
  Q_OBJECT

  // The row of the ledger named `name` under any group of the list, or none.
  static const QStandardItem* ledgerRow(const AccountTypeList& list, const QString& name) {
    const QStandardItemModel* model = list.model();
    for (int g = 0; g < model->rowCount(); ++g) {
      const QStandardItem* group = model->item(g);
      for (int r = 0; r < group->rowCount(); ++r) {
        if (group->child(r)->text() == name) return group->child(r);
      }
    }
    return nullptr;
  }

 private slots:
  void opensOnAssetsWithGroupsAndBalances() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AccountsListScreen*>(env.open("/ledger/accounts"));
    env.settle();
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->lists().size(), size_t(5));
    QCOMPARE(screen->tabs()->index(), 0);
    AccountTypeList* assets = screen->lists()[0];
    QCOMPARE(assets->type(), AccountType::asset);
    QCOMPARE(assets->currentPanel(), static_cast<QWidget*>(assets->view()));

    const Ledger cash = *env.storage().database().collection<Ledger>().get(env.books().cashLedgerId);
    const QStandardItem* row = ledgerRow(*assets, QString::fromStdString(cash.name));
    QVERIFY(row != nullptr);
    const Argb expected = cash.currentBalance >= 0 ? env.context().theme->customColors.success
                                                   : env.context().theme->colors.error;
    QCOMPARE(row->data(LedgerRowDelegate::kAmountColourRole).toULongLong(), static_cast<qulonglong>(expected));
    // Each group heading counts its ledgers and starts expanded.
    const QStandardItem* group = row->parent();
    QCOMPARE(group->data(LedgerRowDelegate::kSubtitleRole).toString(), QStringLiteral("%1 Ledgers").arg(group->rowCount()));
    QVERIFY(assets->view()->isExpanded(group->index()));

    screen->tabs()->animateTo(4);
    QCOMPARE(screen->content()->currentIndex(), 4);
    const auto openOnTab = [&env](int tab) {
      return [&env, tab]() -> QWidget* {
        auto* shown = qobject_cast<AccountsListScreen*>(env.open("/ledger/accounts"));
        shown->tabs()->animateTo(tab);
        env.settle();
        return shown;
      };
    };
    env.forEachLook(*screen, QStringLiteral("chart_of_accounts_expenses"), openOnTab(4));
    env.forEachLook(*openOnTab(0)(), QStringLiteral("chart_of_accounts_assets"), openOnTab(0));
  }

  void followsNewLedgersByItself() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AccountsListScreen*>(env.open("/ledger/accounts"));
    env.settle();
    AccountTypeList* income = screen->lists()[3];
    QVERIFY(ledgerRow(*income, QStringLiteral("Consulting Fees")) == nullptr);
    auto accounting = env.container().read(accountingServiceProvider);
    const std::vector<AccountGroup> groups = accounting->getAccountGroupsByType(env.orgId(), AccountType::income);
    QVERIFY(!groups.empty());
    Ledger ledger;
    ledger.orgId = env.orgId();
    ledger.name = "Consulting Fees";
    ledger.groupId = groups.front().id;
    accounting->createLedger(ledger);
    env.settle();
    QVERIFY(ledgerRow(*income, QStringLiteral("Consulting Fees")) != nullptr);
  }

  void addAccountPushesTheForm() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<AccountsListScreen*>(env.open("/ledger/accounts"));
    QTest::mouseClick(screen->addAccountButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/ledger/add"));
    QVERIFY(env.router().hasPushedPage());
  }

  void withoutAnOrganisationShowsLoading() {
    ScreenTestEnvironment env({.signedIn = false});
    AccountsListScreen screen(env.context());
    QVERIFY(screen.lists().empty());
    QCOMPARE(screen.content()->count(), 1);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::ChartOfAccountsTest)
#include "chart_of_accounts_test.moc"
