#pragma once

#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/screens/accounting/journal_entry_draft.h"
#include "core/state/state.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace quellix::app {

class CustomButton;
class QuellDropdown;

// The journal entry editor ("/ledger/journal-entries/create"): a date, a narration and any number
// of lines, each a ledger with a debit or a credit. It saves only a balanced entry with an amount
// and a ledger on every line, through the posting.
class CreateJournalEntryScreen : public QWidget {
  Q_OBJECT

 public:
  // The inputs of one line's card.
  struct LineInputs {
    QWidget* card = nullptr;
    QVBoxLayout* ledgerHolder = nullptr;
    QuellDropdown* ledger = nullptr;
    QToolButton* remove = nullptr;
    QLineEdit* note = nullptr;
    QLineEdit* debit = nullptr;
    QLineEdit* credit = nullptr;
  };

  explicit CreateJournalEntryScreen(const ScreenContext& context, QWidget* parent = nullptr);

  const JournalEntryDraft& draft() const { return draft_; }
  const std::vector<LineInputs>& lineInputs() const { return lines_; }
  QPlainTextEdit* narrationInput() const { return narration_; }
  QLabel* narrationError() const { return narrationError_; }
  QLabel* dateBox() const { return dateText_; }
  QLabel* totalDebitsLabel() const { return totalDebits_; }
  QLabel* totalCreditsLabel() const { return totalCredits_; }
  QLabel* differenceLabel() const { return difference_; }
  CustomButton* saveButton() const { return save_; }
  CustomButton* addLineButton() const { return addLine_; }
  QWidget* currentPanel() const;

  // What a line's ledger drop-down does when a ledger is chosen.
  void chooseLedger(std::size_t line, int ledgerIndex);
  void removeLine(std::size_t line);
  void addLine();
  void pickDate();
  // The save button's press.
  void save();

 private:
  void showLedgers();
  void rebuildLines();
  void rebuildLedgerDropdown(std::size_t line);
  void refreshTotals();
  void refreshDate();

  ScreenContext context_;
  JournalEntryDraft draft_;
  bool busy_ = false;
  std::vector<Ledger> ledgers_;
  std::vector<Subscription> subscriptions_;
  QStackedLayout* panels_;
  QWidget* loading_;
  QLabel* error_;
  QWidget* form_;
  QScrollArea* scroll_;
  QWidget* headerCard_;
  QLabel* dateText_;
  QPlainTextEdit* narration_;
  QLabel* narrationError_;
  QVBoxLayout* linesColumn_;
  std::vector<LineInputs> lines_;
  CustomButton* addLine_;
  QLabel* totalDebits_;
  QLabel* totalCredits_;
  QLabel* difference_;
  CustomButton* save_;
};

}  // namespace quellix::app
