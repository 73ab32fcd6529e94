#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/quell_dialog_overlay.h"
#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/model/employee.h"
#include "core/model/payroll_entry.h"
#include "core/state/state.h"

class QPushButton;
class QStackedWidget;

namespace quellix::app {

class CustomTextField;
class PayrollRowListView;
class QuellEmptyState;
class QuellSearchField;
class TabSelectionController;
class TextBuffer;

// The home of payroll: the employees (added, edited, terminated and re-activated in the employee
// dialog) and the history of payroll runs, both searchable; runs are made on the run screen.
class PayrollDashboardScreen : public QWidget {
  Q_OBJECT

 public:
  explicit PayrollDashboardScreen(const ScreenContext& context, QWidget* parent = nullptr);

  // The employee dialog: empty for a new employee, filled from the shown row's employee.
  void addEmployee();
  void editEmployee(int shownRow);
  // The dialog's actions.
  void saveEmployee();
  void terminateEmployee();
  void reactivateEmployee();

  TabSelectionController* tabs() const { return tabs_; }
  QuellSearchField* searchField() const { return search_; }
  QPushButton* floatingButton() const { return fab_; }
  PayrollRowListView* employeeList() const { return employeeList_; }
  PayrollRowListView* historyList() const { return historyList_; }
  QStackedWidget* employeePage() const { return employeeStack_; }
  QStackedWidget* historyPage() const { return historyStack_; }
  QuellEmptyState* employeeEmptyState() const { return employeeEmpty_; }
  QuellEmptyState* historyEmptyState() const { return historyEmpty_; }
  QuellDialogOverlay* employeeDialog() const { return dialog_; }
  CustomTextField* dialogField(int index) const { return fields_.at(static_cast<std::size_t>(index)); }

 private:
  void showEmployees();
  void showHistory();
  void onTabSettled(int index);
  void openDialog(std::optional<Employee> employee);
  void closeDialog();
  void writeEmployee(Employee employee, bool active, const QString& toast, bool success);
  QString symbol() const;
  // The empty list's card: its own title and message, or "no matches" while searching.
  QuellEmptyState* emptyState(const QString& title, const QString& message) const;

  ScreenContext context_;
  ThemeData theme_;
  std::vector<Subscription> subscriptions_;
  std::optional<std::string> searchText_;
  std::vector<Employee> shownEmployees_;
  std::optional<Employee> editing_;

  TabSelectionController* tabs_;
  QuellSearchField* search_;
  QStackedWidget* employeeStack_;
  QStackedWidget* historyStack_;
  QStackedWidget* pages_;
  PayrollRowListView* employeeList_;
  PayrollRowListView* historyList_;
  QuellEmptyState* employeeEmpty_ = nullptr;
  QuellEmptyState* historyEmpty_ = nullptr;
  QPushButton* fab_;
  std::vector<TextBuffer*> inputs_;  // name, phone, e-mail, job title, base salary
  std::vector<CustomTextField*> fields_;
  QPointer<QuellDialogOverlay> dialog_;
};

}  // namespace quellix::app
