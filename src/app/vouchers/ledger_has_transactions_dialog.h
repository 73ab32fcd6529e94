#pragma once

#include <QFrame>
#include <QString>

#include "app/shell/screen_context.h"
#include "core/accounting/ledger_has_transactions_exception.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace quellix::app {

class QuellDialogOverlay;
class TappableListView;

// Why an account cannot be deleted: the refusal's message, the postings that hold it, and what
// to do instead. Shown after the account dialog has closed.
class LedgerHasTransactionsDialog : public QFrame {
  Q_OBJECT

 public:
  LedgerHasTransactionsDialog(const ScreenContext& context, const LedgerHasTransactionsException& refusal,
                              QWidget* parent = nullptr);

  static QuellDialogOverlay* open(QWidget* context, const ScreenContext& screen,
                                  const LedgerHasTransactionsException& refusal);

  QLabel* messageLabel() const { return message_; }
  QLabel* countBadge() const { return count_; }
  TappableListView* list() const { return list_; }
  QPushButton* understoodButton() const { return understood_; }
  QToolButton* closeButton() const { return close_; }

 private:
  QLabel* message_ = nullptr;
  QLabel* count_ = nullptr;
  TappableListView* list_ = nullptr;
  QPushButton* understood_ = nullptr;
  QToolButton* close_ = nullptr;
};

}  // namespace quellix::app
