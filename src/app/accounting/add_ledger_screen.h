#pragma once

#include <QWidget>

#include "app/shell/screen_context.h"
#include "core/screens/accounting/new_ledger_form.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDropdown;

// The new ledger form ("/ledger/add"): a name, an account type and a group of that type, an
// optional opening balance and notes. It only creates ledgers.
class AddLedgerScreen : public QWidget {
  Q_OBJECT

 public:
  explicit AddLedgerScreen(const ScreenContext& context, QWidget* parent = nullptr);

  const NewLedgerForm& form() const { return form_; }
  CustomTextField* nameField() const { return name_; }
  CustomTextField* openingBalanceField() const { return opening_; }
  QPlainTextEdit* notesInput() const { return notes_; }
  QuellDropdown* typeDropdown() const { return typeDropdown_; }
  QuellDropdown* groupDropdown() const { return groupDropdown_; }
  QLabel* groupError() const { return groupError_; }
  CustomButton* createButton() const { return create_; }

  // What the drop-downs do when an item is chosen.
  void chooseType(AccountType type);
  void chooseGroup(int index);
  // The button's press.
  void create();

 private:
  void fetchGroups();
  void rebuildDropdowns();

  ScreenContext context_;
  NewLedgerForm form_;
  bool busy_ = false;
  QScrollArea* scroll_;
  CustomTextField* name_;
  CustomTextField* opening_;
  QPlainTextEdit* notes_;
  QVBoxLayout* typeHolder_;
  QVBoxLayout* groupHolder_;
  QWidget* groupBox_;
  QuellDropdown* typeDropdown_ = nullptr;
  QuellDropdown* groupDropdown_ = nullptr;
  QLabel* groupError_;
  CustomButton* create_;
};

}  // namespace quellix::app
