#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/ledger.h"
#include "core/state/state.h"
#include "core/util/date_time.h"

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDropdown;

// Records one paid expense: the amount charged to an expense ledger, an optional tax part, the
// cash or bank ledger it was paid from, the date, payee, reference and notes. The expense service
// numbers, posts and stores it.
class AddExpenseScreen : public QWidget {
  Q_OBJECT

 public:
  explicit AddExpenseScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~AddExpenseScreen() override;

  CustomTextField* amountField() const { return amount_; }
  CustomTextField* taxField() const { return tax_; }
  CustomTextField* payeeField() const { return payee_; }
  CustomTextField* referenceField() const { return reference_; }
  QPlainTextEdit* notesInput() const { return notes_; }
  QuellDropdown* paidFromPicker() const { return paidFromPicker_; }
  QuellDropdown* expenseForPicker() const { return expenseForPicker_; }
  QLabel* dateLabel() const { return dateText_; }
  CustomButton* saveButton() const { return save_; }
  QLabel* stateLabel() const { return stateText_; }
  const DateTime& expenseDate() const { return date_; }
  const std::vector<Ledger>& paidFromChoices() const { return paidFromChoices_; }

  // Chooses the ledger with that id, as picking it from its drop-down would.
  void choosePaidFrom(int64_t ledgerId);
  void chooseExpenseFor(int64_t ledgerId);
  void save();

 private:
  QWidget* buildForm();
  void followOrganization();
  void rebuildPickers();
  void rebuildSaveButton();
  void showCurrency();
  void showDate();
  void pickDate();

  ScreenContext context_;
  DateTime date_;
  std::optional<Ledger> paidFrom_;
  std::optional<Ledger> expenseFor_;
  std::vector<Ledger> paidFromChoices_;
  std::vector<Ledger> expenseForChoices_;
  bool busy_ = false;
  std::vector<Subscription> watches_;

  QStackedWidget* body_ = nullptr;
  QWidget* loading_ = nullptr;
  QLabel* stateText_ = nullptr;
  QLabel* amountPrefix_ = nullptr;
  QLabel* taxSuffix_ = nullptr;
  CustomTextField* amount_ = nullptr;
  CustomTextField* tax_ = nullptr;
  CustomTextField* payee_ = nullptr;
  CustomTextField* reference_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QVBoxLayout* paidFromHolder_ = nullptr;
  QVBoxLayout* expenseForHolder_ = nullptr;
  QWidget* paidFromSlot_ = nullptr;
  QWidget* expenseForSlot_ = nullptr;
  QuellDropdown* paidFromPicker_ = nullptr;
  QuellDropdown* expenseForPicker_ = nullptr;
  QLabel* dateText_ = nullptr;
  QVBoxLayout* buttonHolder_ = nullptr;
  CustomButton* save_ = nullptr;
};

}  // namespace quellix::app
