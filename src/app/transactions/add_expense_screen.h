#pragma once

#include <optional>
#include <vector>

#include "app/kit/ledger_entry_form.h"
#include "app/shell/screen_context.h"
#include "core/model/ledger.h"
#include "core/state/state.h"
#include "core/util/date_time.h"

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace quellix::app {

class CustomTextField;
class QuellDropdown;

// Records one paid expense: the amount charged to an expense ledger, an optional tax part, the
// cash or bank ledger it was paid from, the date, payee, reference and notes. The expense service
// numbers, posts and stores it.
class AddExpenseScreen : public LedgerEntryForm {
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
  const DateTime& expenseDate() const { return date(); }
  const std::vector<Ledger>& paidFromChoices() const { return paidFrom_.choices; }

  // Chooses the ledger with that id, as picking it from its drop-down would.
  void choosePaidFrom(int64_t ledgerId);
  void chooseExpenseFor(int64_t ledgerId);

 protected:
  bool readyToSave() override;
  void write(const std::string& orgId) override;
  void refreshLedgers() override;

 private:
  QWidget* buildForm();
  void rebuildPickers();
  void showCurrency();

  ScreenContext context_;
  LedgerSlot paidFrom_;
  LedgerSlot expenseFor_;
  std::vector<Subscription> formWatches_;

  QLabel* amountPrefix_ = nullptr;
  QLabel* taxSuffix_ = nullptr;
  QWidget* amountCard_ = nullptr;
  CustomTextField* amount_ = nullptr;
  CustomTextField* tax_ = nullptr;
  CustomTextField* payee_ = nullptr;
  CustomTextField* reference_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QuellDropdown* paidFromPicker_ = nullptr;
  QuellDropdown* expenseForPicker_ = nullptr;
};

}  // namespace quellix::app
