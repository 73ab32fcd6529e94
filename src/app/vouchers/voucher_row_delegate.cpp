#include "app/vouchers/voucher_row_delegate.h"

#include "app/kit/view_parts.h"

namespace quellix::app {

namespace {

QString voucherTypeIcon(VoucherType type) {
  switch (type) {
    case VoucherType::payment:
      return QStringLiteral("upload");  // out of the tray
    case VoucherType::contra:
      return QStringLiteral("arrow-left-right");
    case VoucherType::receipt:
      break;
  }
  return QStringLiteral("download");  // into the tray
}

// A voucher row is taller than an expense's: its subtitle carries the reference on a line of
// its own, and the amount, in the plain text colour, takes the width it needs.
MenuRowDelegate::Look voucherRowLook() {
  MenuRowDelegate::Look look;
  look.rowHeight = 92;
  look.moreRightMargin = VoucherRowDelegate::kMoreRightMargin;
  look.amountPixelSize = 16;
  look.amountGap = 8;
  look.titleWeight = QFont::Bold;
  return look;
}

}  // namespace

VoucherRowDelegate::VoucherRowDelegate(const ThemeData& theme, const VoucherListModel& model, QObject* parent)
    : MenuRowDelegate(theme, voucherRowLook(), parent), model_(model) {}

MenuRowDelegate::RowPaint VoucherRowDelegate::rowPaint(int index) const {
  const VoucherListModel::Row& row = model_.row(index);
  RowPaint paint;
  paint.icon = voucherTypeIcon(row.voucher.type);
  paint.tint = ViewParts::colour(theme().colors.primary);
  paint.badgeFill = ViewParts::colour(theme().colors.primary, 0.1);
  paint.title = row.number;
  paint.lines = row.subtitle.split(QLatin1Char('\n'));
  paint.amount = row.amount;
  paint.amountColour = ViewParts::colour(theme().colors.onSurface);
  return paint;
}

}  // namespace quellix::app
