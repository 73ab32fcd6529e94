#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include "app/accounting/journal_entries_screen.h"
#include "app/accounting/journal_entry_card_delegate.h"
#include "app/kit/quell_empty_state.h"
#include "app/kit/quell_pagination.h"
#include "core/accounting/accounting_providers.h"
#include "core/storage/local_storage_service.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The journal list: pages of twenty, the search, the cards' lines, the empty states.
class JournalEntryListTest : public QObject {
  Q_OBJECT

  // Posts `count` manual entries of three lines (Rent debit, two credits on Cash).
  static void postManualEntries(ScreenTestEnvironment& env, int count) {
    auto accounting = env.container().read(accountingServiceProvider);
    for (int i = 0; i < count; ++i) {
      JournalEntry entry;
      entry.orgId = env.orgId();
      entry.date = env.storage().clock().now().addSeconds(-i);
      entry.voucherNumber = "JE-17411500" + std::to_string(10000 + i);
      entry.narration = "Manual " + std::to_string(i);
      entry.lines = {{env.books().rentLedgerId, 10, 0, {}},
                     {env.books().cashLedgerId, 0, 4, std::string("hidden note")},
                     {env.books().cashLedgerId, 0, 6, {}}};
      accounting->recordTransaction(entry);
    }
  }

  static void search(JournalEntriesScreen& screen, const QString& text) {
    screen.searchInput()->setText(text);
    QTest::keyClick(screen.searchInput(), Qt::Key_Return);
  }

 private slots:
  void pagesAndSearch() {
    ScreenTestEnvironment env;
    postManualEntries(env, 25);
    auto* screen = qobject_cast<JournalEntriesScreen*>(env.open("/ledger/journal-entries"));
    env.settle();
    QVERIFY(screen != nullptr);
    const int64_t total = env.container().read(accountingServiceProvider)->getTotalJournalEntriesCount(env.orgId(), {});
    QCOMPARE(screen->model()->rowCount(), 20);
    QVERIFY(!screen->pagination()->isHidden());
    QCOMPARE(screen->pagination()->showingText(), QStringLiteral("Showing 1 - 20 of %1").arg(total));
    env.forEachLook(*screen, QStringLiteral("journal_entry_list"), [&env] {
      QWidget* shown = env.open("/ledger/journal-entries");
      env.settle();
      return shown;
    });
    screen = qobject_cast<JournalEntriesScreen*>(env.shownScreen());

    search(*screen, QStringLiteral("  JE- "));
    env.settle();
    QCOMPARE(screen->state().search(), std::optional<std::string>("JE-"));
    QCOMPARE(screen->model()->rowCount(), 20);
    screen->goToPage(2);
    env.settle();
    QCOMPARE(screen->model()->rowCount(), 5);
    const QStandardItem* card = screen->model()->item(0);
    QCOMPARE(card->data(JournalEntryCardDelegate::kMoreLinesRole).toString(), QStringLiteral("+ 1 more lines"));
    QCOMPARE(card->data(JournalEntryCardDelegate::kLineLabelsRole).toStringList().size(), 2);
    QVERIFY(card->data(JournalEntryCardDelegate::kLineAmountsRole).toStringList()[1].startsWith(QStringLiteral("Cr: ")));

    // Line notes are not searched.
    search(*screen, QStringLiteral("hidden note"));
    env.settle();
    QCOMPARE(screen->currentPanel(), static_cast<QWidget*>(screen->emptyState()));
    QCOMPARE(screen->emptyState()->titleLabel()->text(), QStringLiteral("No Matches Found"));

    // A blank search is no search, back on page 1.
    screen->goToPage(2);
    QTest::mouseClick(screen->searchButton(), Qt::LeftButton);  // still "hidden note"
    search(*screen, QStringLiteral("   "));
    env.settle();
    QVERIFY(!screen->state().search().has_value());
    QCOMPARE(screen->state().page(), 1);
    QCOMPARE(screen->model()->rowCount(), 20);
  }

  void followsNewEntriesWhileOpen() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<JournalEntriesScreen*>(env.open("/ledger/journal-entries"));
    env.settle();
    search(*screen, QStringLiteral("Manual"));
    env.settle();
    QCOMPARE(screen->currentPanel(), static_cast<QWidget*>(screen->emptyState()));
    postManualEntries(env, 1);
    env.settle();
    QCOMPARE(screen->model()->rowCount(), 1);
  }

  void anOrganisationWithoutEntries() {
    ScreenTestEnvironment env({.seedBooks = false});
    auto* screen = qobject_cast<JournalEntriesScreen*>(env.open("/ledger/journal-entries"));
    env.settle();
    QCOMPARE(screen->currentPanel(), static_cast<QWidget*>(screen->emptyState()));
    QCOMPARE(screen->emptyState()->titleLabel()->text(), QStringLiteral("No Transactions Today"));
    QVERIFY(screen->pagination()->isHidden());
    env.forEachLook(*screen, QStringLiteral("journal_entry_list_empty"), [&env] {
      QWidget* shown = env.open("/ledger/journal-entries");
      env.settle();
      return shown;
    });
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::JournalEntryListTest)
#include "journal_entry_list_test.moc"
