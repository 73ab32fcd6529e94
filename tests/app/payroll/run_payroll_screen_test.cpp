#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/kit/custom_button.h"
#include "app/kit/custom_text_field.h"
#include "app/payroll/run_payroll_screen.h"
#include "core/accounting/accounting_providers.h"
#include "core/accounting/accounting_service.h"
#include "core/navigation/app_router.h"
#include "core/storage/formatting_providers.h"
#include "payroll_test_support.h"

namespace quellix::app {

// The payroll run over the seeded shop: the figures follow the typing, the checks refuse what
// the books cannot take, and a run lands in the books as the service posts it.
class RunPayrollScreenTest : public QObject {
  Q_OBJECT

  static void typeInto(CustomTextField* field, const QString& text) {
    field->input()->selectAll();
    QTest::keyClick(field->input(), Qt::Key_Backspace);
    QTest::keyClicks(field->input(), text);
  }

  static Ledger ledgerById(ScreenTestEnvironment& env, int64_t id) {
    for (const Ledger& ledger : env.container().read(accountingServiceProvider)->getAllLedgers(env.orgId())) {
      if (ledger.id == id) return ledger;
    }
    return {};
  }

 private slots:
  void figuresFollowTheTyping() {
    ScreenTestEnvironment env;
    const Employee sita = addPayrollEmployee(env, "Sita Sharma", 800, "Cashier");
    const Employee hari = addPayrollEmployee(env, "Hari", 900);
    auto* screen = qobject_cast<RunPayrollScreen*>(env.open("/payroll/run"));
    QVERIFY(screen);
    const QString symbol = QString::fromStdString(env.container().read(currencySymbolProvider));

    screen->chooseEmployee(sita);
    QCOMPARE(screen->grossField()->text(), QStringLiteral("800.00"));
    typeInto(screen->rateField(), QStringLiteral("10"));
    typeInto(screen->otherField(), QStringLiteral("50"));
    QCOMPARE(screen->tdsLine()->text(), QStringLiteral("TDS withheld: ") + symbol + QStringLiteral(" 80.00"));
    QCOMPARE(screen->netFigure()->text(), symbol + QStringLiteral(" 670.00"));
    QVERIFY(screen->summaryLine()->text().contains(QStringLiteral("Gross ") + symbol + QStringLiteral("800.00")));

    // Another employee overwrites the gross, also after it was edited.
    typeInto(screen->grossField(), QStringLiteral("1"));
    screen->chooseEmployee(hari);
    QCOMPARE(screen->grossField()->text(), QStringLiteral("900.00"));
    env.forEachLook(*screen, QStringLiteral("run_payroll_screen"), [&env, sita] {
      auto* again = qobject_cast<RunPayrollScreen*>(env.open("/payroll/run"));
      again->chooseEmployee(sita);
      typeInto(again->rateField(), QStringLiteral("10"));
      typeInto(again->otherField(), QStringLiteral("50"));
      env.settle();
      return again;
    });
  }

  void refusesWhatTheBooksCannotTake() {
    ScreenTestEnvironment env;
    const Employee hari = addPayrollEmployee(env, "Hari", 900);
    auto* screen = qobject_cast<RunPayrollScreen*>(env.open("/payroll/run"));
    QVERIFY(screen);

    // Nothing chosen: the drop-downs say so under them, and the first of them is brought into
    // view from the button at the foot of a window of the smallest size.
    screen->window()->resize(1024, 720);
    env.settle();
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("runPayrollScroll"));
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    QTest::mouseClick(screen->processButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(screen->employeeError()->isVisible());
    const QRect view(scroll->viewport()->mapTo(screen->window(), QPoint(0, 0)), scroll->viewport()->size());
    QVERIFY(view.contains(QRect(screen->employeeError()->mapTo(screen->window(), QPoint(0, 0)),
                                screen->employeeError()->size())));
    QVERIFY(screen->ledgerError()->isVisible());
    QCOMPARE(screen->employeeError()->text(), QStringLiteral("Please select an employee"));

    screen->chooseEmployee(hari);
    screen->chooseLedger(ledgerById(env, env.books().cashLedgerId));
    typeInto(screen->rateField(), QStringLiteral("101"));
    screen->process();
    QCOMPARE(screen->rateField()->errorLabel()->text(), QStringLiteral("Must be 0\u2013100"));

    typeInto(screen->rateField(), QStringLiteral("0"));
    typeInto(screen->otherField(), QStringLiteral("950"));
    screen->process();
    QCOMPARE(payrollShownToast(screen), QStringLiteral("Net amount cannot be negative"));
    QVERIFY(env.container().read(payrollServiceProvider)->getPayrollEntries(env.orgId()).empty());
    QCOMPARE(env.router().currentLocation(), std::string("/payroll/run"));
    env.forEachLook(*screen, QStringLiteral("run_payroll_screen_errors"), [&env, hari] {
      auto* again = qobject_cast<RunPayrollScreen*>(env.open("/payroll/run"));
      again->chooseEmployee(hari);
      typeInto(again->rateField(), QStringLiteral("101"));
      typeInto(again->otherField(), QStringLiteral("950"));
      again->process();
      env.settle();
      return again;
    });
  }

  void aRunIsPostedAndReturnsToTheDashboard() {
    ScreenTestEnvironment env;
    const Employee sita = addPayrollEmployee(env, "Sita Sharma", 800);
    auto* screen = qobject_cast<RunPayrollScreen*>(env.open("/payroll/run"));
    QVERIFY(screen);
    screen->chooseEmployee(sita);
    screen->chooseLedger(ledgerById(env, env.books().cashLedgerId));
    typeInto(screen->rateField(), QStringLiteral("10"));
    typeInto(screen->otherField(), QStringLiteral("50"));
    typeInto(screen->notesField(), QStringLiteral("  bonus  "));
    QTest::mouseClick(screen->processButton(), Qt::LeftButton);
    env.settle();

    QCOMPARE(env.router().currentLocation(), std::string("/payroll"));
    const auto entries = env.container().read(payrollServiceProvider)->getPayrollEntries(env.orgId());
    QCOMPARE(entries.size(), size_t(1));
    const PayrollEntry& entry = entries.front();
    QCOMPARE(entry.employeeId, sita.id);
    QCOMPARE(entry.grossSalary, 800.0);
    QCOMPARE(entry.deductedTax, 80.0);
    QCOMPARE(entry.otherDeductions, 50.0);
    QCOMPARE(entry.netAmount, 670.0);
    QCOMPARE(entry.notes, std::optional<std::string>("bonus"));
    QVERIFY(entry.journalEntryId);

    // The books hold the service's entry: the cash ledger is credited the net.
    bool creditedNet = false;
    for (const JournalEntry& journal :
         env.container().read(accountingServiceProvider)->getRecentJournalEntries(env.orgId())) {
      if (journal.id != *entry.journalEntryId) continue;
      QCOMPARE(journal.totalAmount, 800.0);
      for (const JournalLine& line : journal.lines) {
        if (line.ledgerId == env.books().cashLedgerId && line.credit == 670.0) creditedNet = true;
      }
    }
    QVERIFY(creditedNet);
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::RunPayrollScreenTest)
#include "run_payroll_screen_test.moc"
