#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/enums.h"
#include "core/model/ledger.h"
#include "core/state/state.h"
#include "core/util/date_time.h"

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace quellix::app {

class CustomButton;
class CustomTextField;
class SearchableDropdown;
class TextBuffer;

// Records one receipt, payment or contra: the cash or bank ledger, the other ledger, the amount,
// the date, a reference and notes. The voucher service numbers and posts it.
class AddVoucherScreen : public QWidget {
  Q_OBJECT

 public:
  AddVoucherScreen(const ScreenContext& context, VoucherType type, QWidget* parent = nullptr);
  ~AddVoucherScreen() override;

  VoucherType type() const { return type_; }
  SearchableDropdown* mainPicker() const { return mainPicker_; }
  SearchableDropdown* oppositePicker() const { return oppositePicker_; }
  CustomTextField* amountField() const { return amount_; }
  CustomTextField* referenceField() const { return reference_; }
  QPlainTextEdit* notesInput() const { return notes_; }
  QLabel* dateLabel() const { return dateText_; }
  CustomButton* saveButton() const { return save_; }
  QLabel* stateLabel() const { return stateText_; }
  const DateTime& voucherDate() const { return date_; }

  // Chooses the ledger with that id in a picker, as a tap on its option would.
  void chooseMain(int64_t ledgerId);
  void chooseOpposite(int64_t ledgerId);
  void save();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* buildForm();
  void followOrganization();
  void rebuildPickers();
  void rebuildSaveButton();
  void showDate();
  void pickDate();
  void arrangePickers();

  ScreenContext context_;
  VoucherType type_;
  DateTime date_;
  std::optional<Ledger> main_;
  std::optional<Ledger> opposite_;
  std::vector<Ledger> mainChoices_;
  std::vector<Ledger> oppositeChoices_;
  bool busy_ = false;
  std::vector<Subscription> watches_;

  QStackedWidget* body_ = nullptr;
  QLabel* stateText_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* form_ = nullptr;
  QBoxLayout* pickerRow_ = nullptr;
  QVBoxLayout* mainHolder_ = nullptr;
  QVBoxLayout* oppositeHolder_ = nullptr;
  QWidget* mainSlot_ = nullptr;
  QWidget* oppositeSlot_ = nullptr;
  SearchableDropdown* mainPicker_ = nullptr;
  SearchableDropdown* oppositePicker_ = nullptr;
  QLabel* amountCaption_ = nullptr;
  TextBuffer* amountText_ = nullptr;
  TextBuffer* referenceText_ = nullptr;
  CustomTextField* amount_ = nullptr;
  CustomTextField* reference_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QLabel* dateText_ = nullptr;
  QVBoxLayout* buttonHolder_ = nullptr;
  CustomButton* save_ = nullptr;
};

}  // namespace quellix::app
