#pragma once

#include <optional>
#include <vector>

#include "app/kit/ledger_entry_form.h"
#include "app/shell/screen_context.h"
#include "core/model/enums.h"
#include "core/model/ledger.h"
#include "core/state/state.h"
#include "core/util/date_time.h"

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace quellix::app {

class CustomTextField;
class SearchableDropdown;
class TextBuffer;

// Records one receipt, payment or contra: the cash or bank ledger, the other ledger, the amount,
// the date, a reference and notes. The voucher service numbers and posts it.
class AddVoucherScreen : public LedgerEntryForm {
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
  const DateTime& voucherDate() const { return date(); }

  // Chooses the ledger with that id in a picker, as a tap on its option would.
  void chooseMain(int64_t ledgerId);
  void chooseOpposite(int64_t ledgerId);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool readyToSave() override;
  void write(const std::string& orgId) override;
  void refreshLedgers() override;

 private:
  QWidget* buildForm();
  void rebuildPickers();
  void arrangePickers();

  ScreenContext context_;
  VoucherType type_;
  LedgerSlot main_;
  LedgerSlot opposite_;
  std::vector<Subscription> formWatches_;

  QWidget* form_ = nullptr;
  QBoxLayout* pickerRow_ = nullptr;
  SearchableDropdown* mainPicker_ = nullptr;
  SearchableDropdown* oppositePicker_ = nullptr;
  QLabel* amountCaption_ = nullptr;
  TextBuffer* amountText_ = nullptr;
  TextBuffer* referenceText_ = nullptr;
  CustomTextField* amount_ = nullptr;
  CustomTextField* reference_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
};

}  // namespace quellix::app
