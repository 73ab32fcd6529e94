#pragma once

#include <QStyledItemDelegate>

#include "app/theme/theme_data.h"
#include "app/transactions/transaction_group_model.h"
#include "core/accounting/transaction_list_item.h"

namespace quellix::app {

// Draws the day headings (day box, heading, count, total, chevron) and the transaction cards
// (category badge, party, amount, type chip, number and time) of the all-transactions list.
class TransactionGroupDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kHeadingHeight = 68;
  static constexpr int kItemHeight = 72;

  TransactionGroupDelegate(const ThemeData& theme, const TransactionGroupModel& model, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The colour and line icon of a category, shared with the details dialog.
  static QColor categoryColour(const ThemeData& theme, TransactionCategory category);
  static QString categoryIcon(TransactionCategory category);

 private:
  void paintHeading(QPainter* painter, const QRect& rect, const TransactionGroupModel::Row& row) const;
  void paintItem(QPainter* painter, const QRect& rect, const TransactionGroupModel::Row& row) const;

  ThemeData theme_;
  const TransactionGroupModel& model_;
};

}  // namespace quellix::app
