#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <regex>

#include "app/accounting/create_journal_entry_screen.h"
#include "app/kit/custom_button.h"
#include "app/kit/quell_dropdown.h"
#include "core/accounting/accounting_providers.h"
#include "core/navigation/app_router.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"
#include "ledger_hub_screen_support.h"
#include "screen_test_environment.h"

namespace quellix::app {

// The journal editor: the balance check on screen, the line rules, and the entry it posts.
class JournalEntryEditorTest : public QObject {
  Q_OBJECT

  // The editor pushed over the hub, as the "New Journal" button opens it.
  static std::unique_ptr<CreateJournalEntryScreen> openEditor(ScreenTestEnvironment& env) {
    env.open("/ledger");
    env.router().push("/ledger/journal-entries/create");
    auto editor = std::make_unique<CreateJournalEntryScreen>(env.context());
    editor->resize(1100, 800);
    editor->show();
    env.settle();
    return editor;
  }

  static int ledgerIndex(ScreenTestEnvironment& env, int64_t id) {
    const auto& ledgers = *env.container().read(allLedgersProvider).valueOrNull();
    for (std::size_t i = 0; i < ledgers.size(); ++i) {
      if (ledgers[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }

  static void type(QLineEdit* input, const QString& text) {
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, text);
  }

  // Pictures of an editor filled by `fill`, built again for each look.
  static void shootEditor(ScreenTestEnvironment& env, const QString& name,
                          const std::function<void(CreateJournalEntryScreen&)>& fill) {
    std::unique_ptr<CreateJournalEntryScreen> shown;
    const auto build = [&]() -> QWidget* {
      shown = std::make_unique<CreateJournalEntryScreen>(env.context());
      shown->resize(1100, 800);
      shown->show();
      fill(*shown);
      env.settle();
      return shown.get();
    };
    QWidget* first = build();
    env.forEachLook(*first, name, build);
  }

  static QString money(ScreenTestEnvironment& env, double amount) {
    return QString::fromStdString(env.container().read(orgMoneyFormattersProvider)->format(amount));
  }

 private slots:
  void aNewEditorBalancesAtZeroAndRefusesToSaveIt() {
    ScreenTestEnvironment env;
    auto editor = openEditor(env);
    QCOMPARE(editor->lineInputs().size(), size_t(2));
    QCOMPARE(editor->totalDebitsLabel()->text(), QStringLiteral("Total Debits: ") + money(env, 0));
    QVERIFY(editor->differenceLabel()->isHidden());
    QVERIFY(editor->saveButton()->isEnabled());
    QTest::keyClicks(editor->narrationInput(), QStringLiteral("Nothing"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QCOMPARE(takeLedgerToast(editor.get()), std::optional<QString>(QStringLiteral("Total amount cannot be zero.")));
    shootEditor(env, QStringLiteral("journal_entry_editor_new"), [](CreateJournalEntryScreen&) {});
  }

  void theDifferenceDecidesTheSaveButton() {
    struct Row {
      QString credit;
      bool balanced;
    };
    // In whole cents, as the posting counts: 99.995 is 100.00, and 99.991 is a cent short.
    const Row rows[] = {
        {QStringLiteral("99.995"), true}, {QStringLiteral("99.991"), false}, {QStringLiteral("99.99"), false}};
    ScreenTestEnvironment env;
    for (const Row& row : rows) {
      auto editor = openEditor(env);
      type(editor->lineInputs()[0].debit, QStringLiteral("100.00"));
      type(editor->lineInputs()[1].credit, row.credit);
      QCOMPARE(editor->saveButton()->isEnabled(), row.balanced);
      QCOMPARE(editor->differenceLabel()->isHidden(), row.balanced);
      if (!row.balanced) {
        QCOMPARE(editor->differenceLabel()->text(), QStringLiteral("Difference: ") + money(env, 0.01));
        shootEditor(env, QStringLiteral("journal_entry_editor_unbalanced"), [](CreateJournalEntryScreen& shown) {
          type(shown.lineInputs()[0].debit, QStringLiteral("100.00"));
          type(shown.lineInputs()[1].credit, QStringLiteral("99.99"));
        });
      }
    }
  }

  void postsABalancedEntryAndLeaves() {
    ScreenTestEnvironment env;
    auto editor = openEditor(env);
    const int rent = ledgerIndex(env, env.books().rentLedgerId);
    const int cash = ledgerIndex(env, env.books().cashLedgerId);
    QVERIFY(rent >= 0 && cash >= 0);
    const double cashBefore = env.storage().database().collection<Ledger>().get(env.books().cashLedgerId)->currentBalance;
    const auto fill = [&env, rent, cash](CreateJournalEntryScreen& shown) {
      shown.chooseLedger(0, rent);
      shown.chooseLedger(1, cash);
      env.settle();
      QTest::keyClicks(shown.narrationInput(), QStringLiteral("Rent for March"));
      type(shown.lineInputs()[0].debit, QStringLiteral("100.00"));
      type(shown.lineInputs()[1].credit, QStringLiteral("99.995"));
    };
    shootEditor(env, QStringLiteral("journal_entry_editor_balanced"), fill);
    fill(*editor);
    QCOMPARE(editor->lineInputs()[0].ledger->shownLabel(),
             QString::fromStdString(env.storage().database().collection<Ledger>().get(env.books().rentLedgerId)->name));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    env.settle();

    QCOMPARE(takeLedgerToast(editor.get()), std::optional<QString>(QStringLiteral("Journal Entry Saved Successfully")));
    QCOMPARE(env.router().currentLocation(), std::string("/ledger"));  // popped back to the hub
    const auto recent = env.container().read(accountingServiceProvider)->getJournalEntries(env.orgId(), 1, "Rent for March");
    QCOMPARE(recent.size(), size_t(1));
    const JournalEntry& entry = recent.front();
    QVERIFY(std::regex_match(entry.voucherNumber, std::regex(R"(^JE-\d{13}$)")));
    QCOMPARE(entry.totalAmount, 100.0);
    QVERIFY(!entry.createdById.has_value());
    QCOMPARE(entry.lines[1].credit, 100.0);  // posted in cents
    const double cashAfter = env.storage().database().collection<Ledger>().get(env.books().cashLedgerId)->currentBalance;
    QCOMPARE(cashAfter, cashBefore - 100.0);
  }

  void lineRules() {
    ScreenTestEnvironment env;
    auto editor = openEditor(env);
    // Two lines are the least.
    QTest::mouseClick(editor->lineInputs()[0].remove, Qt::LeftButton);
    QCOMPARE(takeLedgerToast(editor.get()), std::optional<QString>(QStringLiteral("Minimum 2 lines required")));
    QCOMPARE(editor->lineInputs().size(), size_t(2));

    // A positive debit empties the line's credit.
    type(editor->lineInputs()[0].credit, QStringLiteral("30"));
    type(editor->lineInputs()[0].debit, QStringLiteral("50"));
    QCOMPARE(editor->lineInputs()[0].credit->text(), QString());
    QCOMPARE(editor->draft().lines()[0].credit, 0.0);

    // Removing the middle of three lines keeps the others' own values.
    QTest::mouseClick(editor->addLineButton(), Qt::LeftButton);
    type(editor->lineInputs()[1].note, QStringLiteral("middle"));
    type(editor->lineInputs()[2].credit, QStringLiteral("50"));
    type(editor->lineInputs()[2].note, QStringLiteral("last"));
    QTest::mouseClick(editor->lineInputs()[1].remove, Qt::LeftButton);
    env.settle();
    QCOMPARE(editor->lineInputs().size(), size_t(2));
    QCOMPARE(editor->lineInputs()[0].debit->text(), QStringLiteral("50.00"));
    QCOMPARE(editor->lineInputs()[1].credit->text(), QStringLiteral("50.00"));
    QCOMPARE(editor->lineInputs()[1].note->text(), QStringLiteral("last"));

    // Every line needs its ledger, and the narration is required.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QVERIFY(!editor->narrationError()->isHidden());
    QTest::keyClicks(editor->narrationInput(), QStringLiteral("   "));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QCOMPARE(takeLedgerToast(editor.get()),
             std::optional<QString>(QStringLiteral("Please select a ledger for all lines.")));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::JournalEntryEditorTest)
#include "journal_entry_editor_test.moc"
