/*
 * Draws a list of customers, each as a wrapped name over an optional phone number. The model hands
 * out both texts by role. The delegate works out their rectangles for a row at the origin, and
 * both the size hint and the painting start from those rectangles, so a row is as tall as what is
 * drawn in it. The panel has a fixed size, derives the wrapping width from it and keeps the
 * delegate for the view.
 */
#include "app/pos/customer_picker.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

// Measuring and drawing share these flags; if they differed, a name could wrap to more lines than
// its row has room for.
constexpr int kNameFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QString phoneOf(const QModelIndex& index) { return index.data(CustomerOptionModel::kPhoneRole).toString(); }

}  // namespace

QVariant CustomerOptionModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Customer& customer = row(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return QString::fromStdString(customer.name);
    case kPhoneRole:
      // A customer without a phone gives an empty string, which phoneRect() takes as having no
      // second line.
      return customer.phone ? QString::fromStdString(*customer.phone) : QString();
    default:
      return {};
  }
}

CustomerOptionDelegate::CustomerOptionDelegate(const ThemeData& theme, int textWidth, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), textWidth_(textWidth) {}

QFont CustomerOptionDelegate::nameFont(const QString& name) const {
  // A name written in Devanagari or Bengali takes that script's face whatever the window's language.
  return ThemeStyle::withScriptFace(ViewParts::font(theme_.textTheme.bodyMedium, 14, QFont::DemiBold), name);
}

QFont CustomerOptionDelegate::phoneFont() const {
  return ViewParts::font(theme_.textTheme.bodySmall, 12, QFont::Normal);
}

QRect CustomerOptionDelegate::nameRect(const QModelIndex& index) const {
  const QString name = index.data(Qt::DisplayRole).toString();
  // The height of 10'000 is only room to wrap in. Just the measured height is used, because the
  // measured width can be narrower than the column.
  const QRect needed = QFontMetrics(nameFont(name)).boundingRect(QRect(0, 0, textWidth_, 10'000), kNameFlags, name);
  return {kPadX, kPadY, textWidth_, needed.height()};
}

QRect CustomerOptionDelegate::phoneRect(const QModelIndex& index) const {
  if (phoneOf(index).isEmpty()) return {};
  const QRect name = nameRect(index);
  // QRect::bottom() is the last pixel inside, hence the + 1. A name 20 px high starts at 8 and
  // ends at 27, so the phone starts at 30.
  return {kPadX, name.bottom() + 1 + kGap, textWidth_, QFontMetrics(phoneFont()).height()};
}

QSize CustomerOptionDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const QRect phone = phoneRect(index);
  // A null phone rectangle means the name ends the row. A phone 15 px high starting at 30 ends at
  // 44, which makes the row 44 + 1 + 8 = 53 px high.
  const int bottom = phone.isNull() ? nameRect(index).bottom() : phone.bottom();
  return {textWidth_ + 2 * kPadX, bottom + 1 + kPadY};
}

void CustomerOptionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  painter->save();
  const QRect row = option.rect;
  if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
    painter->fillRect(row,
                      ViewParts::colour(theme_.colors.primary, option.state & QStyle::State_Selected ? 0.12 : 0.06));
  }
  if (index.row() > 0) {
    painter->setPen(QPen(ViewParts::colour(theme_.divider), 1));
    painter->drawLine(row.left() + kPadX, row.top(), row.right() - kPadX, row.top());
  }
  const QString name = index.data(Qt::DisplayRole).toString();
  painter->setFont(nameFont(name));
  painter->setPen(ViewParts::colour(theme_.colors.onSurface));
  painter->drawText(nameRect(index).translated(row.topLeft()), kNameFlags, name);
  if (const QRect phone = phoneRect(index); !phone.isNull()) {
    painter->setFont(phoneFont());
    painter->setPen(ViewParts::colour(theme_.colors.onSurfaceVariant));
    painter->drawText(phone.translated(row.topLeft()), Qt::AlignLeft | Qt::AlignVCenter, phoneOf(index));
  }
  painter->restore();
}

CustomerOptionPanel::CustomerOptionPanel(const ThemeData& theme, QWidget* parent) : QListView(parent) {
  setObjectName(QStringLiteral("customerOptions"));
  setFixedSize(kWidth, kHeight);
  setUniformItemSizes(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  setWidgetStyleSheet(this, QStringLiteral("QListView#customerOptions { background: %1; border: 1px solid %2; }")
                                .arg(ThemeStyle::cssColor(theme.colors.surface),
                                     ThemeStyle::cssColor(theme.colors.outline.value_or(theme.divider))));
  // The width the names wrap in: the panel less its border and a scroll bar, whether one shows or not.
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // The 2 is the border's two sides and the 24 is the delegate's kPadX twice, so a change there
  // must be made here too. With a 14 px scroll bar the text gets 260 px.
  delegate_ = new CustomerOptionDelegate(theme, kWidth - 2 - scrollBar - 24, this);
  useOptionDelegate();
}

// A view does not own its delegate, so this one outlives being replaced and can be set again.
void CustomerOptionPanel::useOptionDelegate() { setItemDelegate(delegate_); }

}  // namespace quellix::app
