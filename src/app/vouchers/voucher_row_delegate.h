#pragma once

#include "app/kit/menu_row_delegate.h"
#include "app/vouchers/voucher_list_model.h"

namespace quellix::app {

// Draws a voucher row: the type badge, the number over the date, notes and reference, and at the
// right the amount and the "more" button that opens the row's menu.
class VoucherRowDelegate : public MenuRowDelegate {
  Q_OBJECT

 public:
  static constexpr int kMoreRightMargin = 16;

  VoucherRowDelegate(const ThemeData& theme, const VoucherListModel& model, QObject* parent = nullptr);

  static QRect moreButtonRect(const QSize& row) { return MenuRowDelegate::moreButtonRect(row, kMoreRightMargin); }

 protected:
  RowPaint rowPaint(int row) const override;

 private:
  const VoucherListModel& model_;
};

}  // namespace quellix::app
