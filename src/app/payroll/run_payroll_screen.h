#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/model/employee.h"
#include "core/model/ledger.h"
#include "core/state/state.h"
#include "core/util/date_time.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDropdown;
class TextBuffer;

// Pays one employee's salary for one month: the user picks an active employee (whose base salary
// fills the gross), types the tax rate and other deductions and sees the net while typing; the
// button hands the figures to the payroll service and returns to the payroll dashboard.
class RunPayrollScreen : public QWidget {
  Q_OBJECT

 public:
  explicit RunPayrollScreen(const ScreenContext& context, QWidget* parent = nullptr);

  void chooseEmployee(const Employee& employee);
  void chooseLedger(const Ledger& ledger);
  void setPaymentDate(const DateTime& date);
  // Validates, checks the net and processes the run (the button's press).
  void process();

  CustomTextField* monthField() const { return month_; }
  CustomTextField* grossField() const { return gross_; }
  CustomTextField* rateField() const { return rate_; }
  CustomTextField* otherField() const { return other_; }
  CustomTextField* notesField() const { return notes_; }
  QLabel* tdsLine() const { return tdsLine_; }
  QLabel* summaryLine() const { return summary_; }
  QLabel* netFigure() const { return net_; }
  QLabel* employeeError() const { return employeeError_; }
  QLabel* ledgerError() const { return ledgerError_; }
  QLabel* paymentDateText() const { return dateText_; }
  CustomButton* processButton() const { return button_; }
  QuellDropdown* employeeDropdown() const { return employeeBox_; }
  QuellDropdown* ledgerDropdown() const { return ledgerBox_; }
  bool isBusy() const { return busy_; }

 private:
  QWidget* sectionCard(const QString& title, QWidget* body);
  QLabel* caption(const QString& text);
  void rebuildEmployeeBox();
  void rebuildLedgerBox();
  void recompute();
  void pickPaymentDate();
  void setBusy(bool busy);
  QString symbol() const;

  ScreenContext context_;
  ThemeData theme_;
  std::vector<Subscription> subscriptions_;
  std::vector<Employee> employees_;
  std::vector<Ledger> ledgers_;
  std::optional<Employee> employee_;
  std::optional<Ledger> ledger_;
  DateTime paymentDate_;
  bool busy_ = false;

  TextBuffer* monthText_;
  TextBuffer* grossText_;
  TextBuffer* rateText_;
  TextBuffer* otherText_;
  TextBuffer* notesText_;
  QVBoxLayout* employeeSlot_ = nullptr;
  QVBoxLayout* ledgerSlot_ = nullptr;
  QuellDropdown* employeeBox_ = nullptr;
  QuellDropdown* ledgerBox_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* employeeError_ = nullptr;
  QLabel* ledgerError_ = nullptr;
  QLabel* dateText_ = nullptr;
  CustomTextField* month_ = nullptr;
  CustomTextField* gross_ = nullptr;
  CustomTextField* rate_ = nullptr;
  CustomTextField* other_ = nullptr;
  CustomTextField* notes_ = nullptr;
  QLabel* tdsLine_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* net_ = nullptr;
  QVBoxLayout* buttonSlot_ = nullptr;
  CustomButton* button_ = nullptr;
};

}  // namespace quellix::app
