#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "app/kit/custom_text_field.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_search_field.h"
#include "app/kit/tab_selection_controller.h"
#include "app/payroll/payroll_dashboard_screen.h"
#include "app/payroll/payroll_row_list.h"
#include "core/accounting/payroll_run.h"
#include "core/navigation/app_router.h"
#include "payroll_test_support.h"

namespace quellix::app {

// The payroll dashboard over the seeded shop: employees added, edited, terminated and
// re-activated through the dialog, and the history of runs with its search.
class PayrollDashboardScreenTest : public QObject {
  Q_OBJECT

  static void typeInto(QLineEdit* input, const QString& text) {
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(input, text);
  }

  static std::vector<Employee> employeesOf(ScreenTestEnvironment& env) {
    return env.container().read(payrollServiceProvider)->getEmployees(env.orgId());
  }

  static std::optional<Employee> employeeNamed(ScreenTestEnvironment& env, const std::string& name) {
    for (const Employee& employee : employeesOf(env)) {
      if (employee.name == name) return employee;
    }
    return std::nullopt;
  }

  static void runPayroll(ScreenTestEnvironment& env, int64_t employeeId, const std::string& month, double tax, int day) {
    PayrollRun run;
    run.orgId = env.orgId();
    run.employeeId = employeeId;
    run.date = DateTime::local(2024, 6, day);
    run.salaryMonth = month;
    run.grossSalary = 1000;
    run.deductedTax = tax;
    run.netAmount = 1000 - tax;
    run.paymentLedgerId = env.books().cashLedgerId;
    env.container().read(payrollServiceProvider)->processPayroll(run);
    env.settle();
  }

 private slots:
  void addsAnEmployeeThroughTheDialog() {
    ScreenTestEnvironment env;
    auto* screen = qobject_cast<PayrollDashboardScreen*>(env.open("/payroll"));
    QVERIFY(screen);
    const std::size_t before = employeesOf(env).size();
    typeInto(screen->searchField()->input(), QStringLiteral("nobody like this"));
    env.settle();
    QCOMPARE(screen->employeePage()->currentIndex(), 2);  // "No Matches Found"
    typeInto(screen->searchField()->input(), QString());
    env.settle();

    QTest::mouseClick(screen->floatingButton(), Qt::LeftButton);
    env.settle();
    QVERIFY(screen->employeeDialog());
    // Refused: no name, a salary with letters.
    typeInto(screen->dialogField(4)->input(), QStringLiteral("12k"));
    screen->saveEmployee();
    QCOMPARE(screen->dialogField(0)->errorLabel()->text(), QStringLiteral("This field is required"));
    QCOMPARE(screen->dialogField(4)->errorLabel()->text(), QStringLiteral("Enter a valid number"));
    QCOMPARE(employeesOf(env).size(), before);

    typeInto(screen->dialogField(0)->input(), QStringLiteral("  Sita Sharma "));
    typeInto(screen->dialogField(1)->input(), QStringLiteral("9800000000"));
    typeInto(screen->dialogField(3)->input(), QStringLiteral("Cashier"));
    typeInto(screen->dialogField(4)->input(), QStringLiteral("25000"));
    env.forEachLook(*screen->window(), QStringLiteral("payroll_employee_dialog"), [&env] {
      auto* again = qobject_cast<PayrollDashboardScreen*>(env.open("/payroll"));
      again->addEmployee();
      typeInto(again->dialogField(0)->input(), QStringLiteral("Sita Sharma"));
      typeInto(again->dialogField(4)->input(), QStringLiteral("25000"));
      env.settle();
      return again->window();
    });
    screen = qobject_cast<PayrollDashboardScreen*>(env.shownScreen());
    QVERIFY(screen->employeeDialog());
    typeInto(screen->dialogField(1)->input(), QStringLiteral("9800000000"));
    typeInto(screen->dialogField(3)->input(), QStringLiteral("Cashier"));
    screen->saveEmployee();
    env.settle();
    QVERIFY(!screen->employeeDialog());
    QCOMPARE(employeesOf(env).size(), before + 1);
    const auto stored = employeeNamed(env, "Sita Sharma");
    QVERIFY(stored);
    QVERIFY(stored->isActive);
    QCOMPARE(stored->baseSalary, 25000.0);
    QVERIFY(!stored->email);
    QCOMPARE(stored->contactNumber, std::optional<std::string>("9800000000"));
    typeInto(screen->searchField()->input(), QStringLiteral("sita sharma"));
    env.settle();
    QCOMPARE(screen->employeePage()->currentIndex(), 3);
    QCOMPARE(screen->employeeList()->rowModel()->rowCount(), 1);
    QCOMPARE(screen->employeeList()->rowModel()->row(0).title, QStringLiteral("Sita Sharma"));
    QVERIFY(screen->employeeList()->rowModel()->row(0).amount.endsWith(QStringLiteral("25,000.00 /mo")));

    // "Add Employee" always starts empty, also after an edit was opened.
    screen->editEmployee(0);
    QCOMPARE(screen->dialogField(4)->text(), QStringLiteral("25000.00"));
    screen->addEmployee();
    QVERIFY(screen->dialogField(0)->text().isEmpty());
    typeInto(screen->searchField()->input(), QString());
    env.settle();
    env.forEachLook(*screen, QStringLiteral("payroll_dashboard_employees"));
  }

  void terminatesEditsAndReactivates() {
    ScreenTestEnvironment env;
    addPayrollEmployee(env, "Hari Zulu", 900, "Helper");
    auto* screen = qobject_cast<PayrollDashboardScreen*>(env.open("/payroll"));
    QVERIFY(screen);
    typeInto(screen->searchField()->input(), QStringLiteral("zulu"));
    env.settle();
    QCOMPARE(screen->employeeList()->rowModel()->rowCount(), 1);
    screen->editEmployee(0);
    screen->terminateEmployee();
    env.settle();
    auto* confirm = screen->window()->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
    QVERIFY(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    env.settle();
    QVERIFY(!employeeNamed(env, "Hari Zulu")->isActive);
    QCOMPARE(payrollShownToast(screen), QStringLiteral("Hari Zulu has been terminated."));
    QCOMPARE(screen->employeeList()->rowModel()->row(0).under, QStringLiteral("Terminated"));

    // Editing a terminated employee's phone keeps them terminated and keeps the join date.
    const DateTime joined = employeeNamed(env, "Hari Zulu")->joinDate;
    screen->editEmployee(0);
    typeInto(screen->dialogField(1)->input(), QStringLiteral("01-4444444"));
    screen->saveEmployee();
    env.settle();
    const Employee stored = *employeeNamed(env, "Hari Zulu");
    QVERIFY(!stored.isActive);
    QCOMPARE(stored.contactNumber, std::optional<std::string>("01-4444444"));
    QCOMPARE(stored.joinDate.microsecondsSinceEpoch(), joined.microsecondsSinceEpoch());

    screen->editEmployee(0);
    screen->reactivateEmployee();
    env.settle();
    QVERIFY(employeeNamed(env, "Hari Zulu")->isActive);
    QCOMPARE(screen->employeeList()->rowModel()->row(0).under, QStringLiteral("Active"));
  }

  void historyShowsRunsAndSearches() {
    ScreenTestEnvironment env;
    const Employee sita = addPayrollEmployee(env, "Sita Zulu", 1000);
    runPayroll(env, sita.id, "2024-05", 100, 1);
    runPayroll(env, sita.id, "May bonus", 0, 2);
    auto* screen = qobject_cast<PayrollDashboardScreen*>(env.open("/payroll"));
    QVERIFY(screen);
    typeInto(screen->searchField()->input(), QStringLiteral("zulu"));
    env.settle();
    screen->tabs()->animateTo(1);
    env.settle();
    // The switch cleared the search: the whole history shows.
    QVERIFY(screen->searchField()->input()->text().isEmpty());
    QCOMPARE(screen->floatingButton()->text(), QStringLiteral("Run Payroll"));
    QCOMPARE(screen->historyPage()->currentIndex(), 3);
    PayrollRowModel* rows = screen->historyList()->rowModel();
    QVERIFY(rows->rowCount() >= 2);
    env.forEachLook(*screen, QStringLiteral("payroll_dashboard_history"), [&env] {
      auto* again = qobject_cast<PayrollDashboardScreen*>(env.open("/payroll"));
      again->tabs()->animateTo(1);
      env.settle();
      return again;
    });
    screen = qobject_cast<PayrollDashboardScreen*>(env.shownScreen());
    screen->tabs()->animateTo(1);
    env.settle();
    rows = screen->historyList()->rowModel();

    // The month matches as typed, the name in any case.
    typeInto(screen->searchField()->input(), QStringLiteral("May"));
    env.settle();
    QCOMPARE(rows->rowCount(), 1);
    QVERIFY(rows->row(0).secondLine.isEmpty());  // no tax withheld on the bonus
    typeInto(screen->searchField()->input(), QStringLiteral("may"));
    env.settle();
    QCOMPARE(screen->historyPage()->currentIndex(), 2);
    typeInto(screen->searchField()->input(), QStringLiteral("ZULU"));
    env.settle();
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->row(0).title, QStringLiteral("Sita Zulu"));
    QVERIFY(rows->row(1).secondLine.startsWith(QStringLiteral("TDS withheld: ")));

    QTest::mouseClick(screen->floatingButton(), Qt::LeftButton);
    env.settle();
    QCOMPARE(env.router().currentLocation(), std::string("/payroll/run"));
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::PayrollDashboardScreenTest)
#include "payroll_dashboard_screen_test.moc"
