#pragma once

#include <QFrame>
#include <QStringList>

#include "app/shell/screen_context.h"
#include "core/accounting/transaction_list_item.h"

class QAbstractItemModel;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace quellix::app {

class QuellDialogOverlay;

// One row of the all-transactions list in full: the row's heading, then the invoice with its lines
// and totals, the expense or the voucher behind it, read afresh from the books each time it opens.
// Read-only; it closes with its close button or a click outside.
class TransactionDetailsDialog : public QFrame {
  Q_OBJECT

 public:
  TransactionDetailsDialog(const ScreenContext& context, GlobalTransactionItem item, QWidget* parent = nullptr);
  ~TransactionDetailsDialog() override;

  static QuellDialogOverlay* open(QWidget* context, const ScreenContext& screen, const GlobalTransactionItem& item);

  QLabel* titleLabel() const { return title_; }
  // "Details not found." or "Error: ..." in place of the body; none when the record was read.
  QLabel* stateLabel() const { return state_; }
  // The labelled lines shown (detail rows or totals), as "label|value".
  const QStringList& lineTexts() const { return lines_; }
  // The invoice's lines; none for an expense or a voucher.
  QAbstractItemModel* itemsModel() const { return items_; }
  QToolButton* closeButton() const { return close_; }

 private:
  void buildBody(QVBoxLayout* column);

  ScreenContext context_;
  GlobalTransactionItem item_;
  QLabel* title_ = nullptr;
  QLabel* state_ = nullptr;
  QStringList lines_;
  QAbstractItemModel* items_ = nullptr;
  QToolButton* close_ = nullptr;
};

}  // namespace quellix::app
