#pragma once

#include <QPointer>
#include <optional>

#include "app/kit/quell_base_dialog.h"
#include "app/shell/screen_context.h"
#include "core/screens/admin_settings/year_end_close_proposal.h"

class QLabel;

namespace quellix::app {

class CustomButton;
class QuellDialogOverlay;
class QuellDropdown;

// Proposes the closing date and the equity ledger for the year's result, checks the owner's PIN
// when one is set, asks for confirmation and posts the year-end closing entry.
class YearEndCloseDialog : public QuellBaseDialog {
  Q_OBJECT

 public:
  YearEndCloseDialog(const ScreenContext& context, QWidget* parent = nullptr);
  // Shown with clicks outside ignored.
  static QuellDialogOverlay* open(QWidget* over, const ScreenContext& context);

  // A date picked by hand counts from the start of that day.
  void setClosingDate(const DateTime& pickedDay);
  void selectLedger(size_t index);
  void performClose();

  const YearEndCloseProposal& proposal() const { return proposal_; }
  QLabel* dateText() const { return dateText_; }
  CustomButton* executeButton() const { return execute_; }
  CustomButton* cancelButton() const { return cancel_; }

 private:
  void pickDate();
  void refresh();
  void runClose();

  ScreenContext context_;
  ThemeData theme_;
  YearEndCloseProposal proposal_;
  bool isClosing_ = false;
  QLabel* dateText_ = nullptr;
  QWidget* ledgerHolder_ = nullptr;
  QuellDropdown* ledgers_ = nullptr;
  CustomButton* execute_ = nullptr;
  CustomButton* cancel_ = nullptr;
};

}  // namespace quellix::app
