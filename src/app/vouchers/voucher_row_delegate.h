#pragma once

#include <QStyledItemDelegate>

#include "app/theme/theme_data.h"
#include "app/vouchers/voucher_list_model.h"

namespace quellix::app {

// Draws a voucher row: the type badge, the number over the date, notes and reference, and at the
// right the amount and the "more" button that opens the row's menu.
class VoucherRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 92;

  VoucherRowDelegate(const ThemeData& theme, const VoucherListModel& model, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Where the "more" button sits in a row of this size (row coordinates).
  static QRect moreButtonRect(const QSize& row);

 private:
  ThemeData theme_;
  const VoucherListModel& model_;
};

}  // namespace quellix::app
