#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/screen_context.h"
#include "core/model/ledger.h"

class QPushButton;

namespace quellix::app {

class CustomTextField;
class QuellDialogOverlay;

// Adds a cash or bank account, edits one, or deletes one. When a deletion is refused because
// the account has postings, the dialog closes and the refusal dialog lists them.
class AddEditAccountDialog : public QWidget {
  Q_OBJECT

 public:
  AddEditAccountDialog(const ScreenContext& context, std::string orgId, std::optional<Ledger> ledger,
                       std::function<void()> changed, QWidget* screen);

  // Shows the dialog over `screen`'s window; `changed` runs after a save or a delete.
  static QuellDialogOverlay* open(QWidget* screen, const ScreenContext& context, std::string orgId,
                                  std::optional<Ledger> ledger, std::function<void()> changed);

  bool isEditing() const { return ledger_.has_value(); }
  bool isBank() const { return isBank_; }
  void setBank(bool bank);

  QPushButton* cashSegment() const { return cash_; }
  QPushButton* bankSegment() const { return bank_; }
  CustomTextField* nameField() const { return name_; }
  CustomTextField* bankNameField() const { return bankName_; }
  CustomTextField* accountNumberField() const { return accountNumber_; }
  CustomTextField* openingBalanceField() const { return openingBalance_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* deleteButton() const { return delete_; }  // none while adding

  void save();
  void requestDelete();

 private:
  void showKind();
  void closeDialog();
  void deleteConfirmed();

  ScreenContext context_;
  std::string orgId_;
  std::optional<Ledger> ledger_;
  std::function<void()> changed_;
  QWidget* screen_;
  bool isBank_ = false;
  QPushButton* cash_ = nullptr;
  QPushButton* bank_ = nullptr;
  CustomTextField* name_ = nullptr;
  CustomTextField* bankName_ = nullptr;
  CustomTextField* accountNumber_ = nullptr;
  CustomTextField* openingBalance_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* delete_ = nullptr;
};

}  // namespace quellix::app
