#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <memory>

#include "app/accounting/add_ledger_screen.h"
#include "app/accounting/create_journal_entry_screen.h"
#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dropdown.h"
#include "app/shell/main_window.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/navigation/app_router.h"
#include "core/storage/local_storage_service.h"
#include "refused_form_view.h"
#include "screen_test_environment.h"
#include "window_edge_cases.h"

namespace quellix::app {

// The new ledger and the journal entry in the whole window, from the smallest size the window
// allows up: Save pressed at the far end of the form from a field it refuses brings that field's
// message into view, with the cursor in the field, and stores nothing.
class LedgerFormsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aRefusedLedgerShowsWhyInView_data() {
    addWindowEdgeCases();
  }
  void aRefusedLedgerShowsWhyInView() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    ScreenTestEnvironment env({.language = language.toStdString(), .dark = dark});
    const auto window = openActiveWindowAt(env, size, "/ledger/add");
    QVERIFY(window);
    auto* screen = qobject_cast<AddLedgerScreen*>(window->currentPage());
    QVERIFY(screen);
    QCOMPARE(window->size(), size);
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("addLedgerScroll"));
    QVERIFY(scroll);
    const int64_t before = env.storage().database().collection<Ledger>().count();

    // Neither a name nor a group: the name, first on the form, is the one brought into view.
    scrollFormTo(scroll, true);
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    env.settle();
    QLabel* nameMessage = screen->nameField()->errorLabel();
    QCOMPARE(nameMessage->text(), QStringLiteral("Required"));
    QString outside = outsideFormView(scroll, nameMessage);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    QVERIFY(screen->nameField()->input()->hasFocus());
    saveWindowPicture(*window, QStringLiteral("add_ledger_name_message"));

    // Named, still without a group: the group's picker and its message come into view.
    QTest::keyClicks(screen->nameField()->input(), QStringLiteral("Petty Cash"));
    scrollFormTo(scroll, true);
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(screen->groupError()->text(), QStringLiteral("Required"));
    for (QWidget* shown : {static_cast<QWidget*>(screen->groupDropdown()), static_cast<QWidget*>(screen->groupError())}) {
      outside = outsideFormView(scroll, shown);
      QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
    QCOMPARE(env.storage().database().collection<Ledger>().count(), before);
    QCOMPARE(env.router().currentLocation(), std::string("/ledger/add"));
  }

  void aJournalEntryWithoutNarrationShowsWhyInView_data() {
    addWindowEdgeCases();
  }
  void aJournalEntryWithoutNarrationShowsWhyInView() {
    QFETCH(QSize, size);
    QFETCH(QString, language);
    QFETCH(bool, dark);
    ScreenTestEnvironment env({.language = language.toStdString(), .dark = dark});
    const auto window = openActiveWindowAt(env, size, "/ledger/journal-entries/create");
    QVERIFY(window);
    auto* screen = qobject_cast<CreateJournalEntryScreen*>(window->currentPage());
    QVERIFY(screen);
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("journalEditorScroll"));
    QVERIFY(scroll);
    const int64_t before = env.storage().database().collection<JournalEntry>().count();

    // Enough lines that the narration scrolls away under them.
    for (int i = 0; i < 4; ++i) QTest::mouseClick(screen->addLineButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(screen->lineInputs().size(), size_t(6));
    QTest::keyClicks(screen->lineInputs().back().note, QStringLiteral("Last line"));
    scrollFormTo(scroll, true);
    QVERIFY2(!outsideFormView(scroll, screen->narrationInput()).isEmpty(), "the narration was in view before the press");
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    env.settle();

    QVERIFY(screen->narrationError()->isVisible());
    for (QWidget* shown : {static_cast<QWidget*>(screen->narrationInput()), static_cast<QWidget*>(screen->narrationError())}) {
      const QString outside = outsideFormView(scroll, shown);
      QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
    QVERIFY(screen->narrationInput()->hasFocus());
    QCOMPARE(env.storage().database().collection<JournalEntry>().count(), before);
    saveWindowPicture(*window, QStringLiteral("journal_entry_narration_message"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::LedgerFormsWindowTest)
#include "ledger_forms_window_test.moc"
