#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include "app/accounting/chart_of_accounts_screen.h"
#include "app/accounting/ledger_action_card.h"
#include "app/accounting/ledger_row_delegate.h"
#include "app/accounting/recent_journal_entries_list.h"
#include "app/kit/custom_button.h"
#include "core/accounting/accounting_providers.h"
#include "core/navigation/app_router.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The ledger hub over the seeded shop: its cards lead on, its list shows the newest entries.
class LedgerHubTest : public QObject {
  Q_OBJECT

  static ChartOfAccountsScreen* openHub(ScreenTestEnvironment& env) {
    auto* hub = qobject_cast<ChartOfAccountsScreen*>(env.open("/ledger"));
    env.settle();
    return hub;
  }

 private slots:
  void showsTheFiveNewestEntries() {
    ScreenTestEnvironment env;
    ChartOfAccountsScreen* hub = openHub(env);
    QVERIFY(hub != nullptr);
    QVERIFY(hub->recentList() != nullptr);
    QStandardItemModel* rows = hub->recentList()->model();
    const std::vector<JournalEntry> newest =
        env.container().read(accountingServiceProvider)->getRecentJournalEntries(env.orgId());
    QCOMPARE(rows->rowCount(), 5);
    QCOMPARE(static_cast<int>(newest.size()), 5);
    const QString subtitle = rows->item(0)->data(LedgerRowDelegate::kSubtitleRole).toString();
    const DateTime day = newest[0].date.toLocal();
    QCOMPARE(subtitle, QStringLiteral("%1-%2-%3 | %4")
                           .arg(day.year())
                           .arg(day.month())
                           .arg(day.day())
                           .arg(QString::fromStdString(newest[0].voucherNumber)));
    QCOMPARE(hub->recentList()->currentPanel(), static_cast<QWidget*>(hub->recentList()->view()));
    env.forEachLook(*hub, QStringLiteral("ledger_hub"), [&env] { return openHub(env); });
  }

  void cardsStandInOneRowFromSevenHundredTwenty() {
    ScreenTestEnvironment env;
    ChartOfAccountsScreen* hub = openHub(env);
    QWidget* grid = hub->cardGrid();
    for (const int width : {720, 719}) {
      // A visible widget is laid out again as it is resized.
      grid->resize(width, grid->height());
      const bool oneRow = hub->cards()[3]->y() == hub->cards()[0]->y();
      QCOMPARE(oneRow, width == 720);
    }
    QCOMPARE(hub->cards()[0]->height(), 140);
    QCOMPARE(hub->cards()[2]->y(), 140 + 12);
  }

  void cardsAndButtonsLeadOn() {
    struct Row {
      std::function<void(ChartOfAccountsScreen&)> press;
      std::string location;
      bool pushed;
    };
    const auto card = [](int i) { return [i](ChartOfAccountsScreen& hub) {
      QTest::mouseClick(hub.cards()[static_cast<size_t>(i)], Qt::LeftButton);
    }; };
    const Row rows[] = {
        {card(0), "/ledger/accounts", true},
        {card(1), "/ledger/journal-entries", true},
        {card(2), "/global-transactions?source=ledger", false},
        {card(3), "/ledger/tax-activities", true},
        {[](ChartOfAccountsScreen& hub) { QTest::mouseClick(hub.viewAllButton(), Qt::LeftButton); },
         "/ledger/journal-entries", true},
        {[](ChartOfAccountsScreen& hub) { QTest::mouseClick(hub.newJournalButton(), Qt::LeftButton); },
         "/ledger/journal-entries/create", true},
    };
    ScreenTestEnvironment env;
    for (const Row& row : rows) {
      ChartOfAccountsScreen* hub = openHub(env);
      row.press(*hub);
      env.settle();
      QCOMPARE(env.router().currentLocation(), row.location);
      QCOMPARE(env.router().hasPushedPage(), row.pushed);
      if (row.pushed) {
        QVERIFY(env.router().pop());
        QCOMPARE(env.router().currentLocation(), std::string("/ledger"));
      }
    }
  }

  void anOrganisationWithoutEntriesShowsTheEmptyState() {
    ScreenTestEnvironment env({.seedBooks = false});
    ChartOfAccountsScreen* hub = openHub(env);
    QVERIFY(hub->recentList() != nullptr);
    QCOMPARE(hub->recentList()->currentPanel(), hub->recentList()->emptyState());
    env.forEachLook(*hub, QStringLiteral("ledger_hub_empty"), [&env] { return openHub(env); });
  }

  void withoutAnOrganisationSaysSo() {
    ScreenTestEnvironment env({.signedIn = false});
    ChartOfAccountsScreen hub(env.context());
    QVERIFY(hub.recentList() == nullptr);
    QCOMPARE(hub.organizationMissing()->text(), QStringLiteral("Organization not found"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::LedgerHubTest)
#include "ledger_hub_test.moc"
