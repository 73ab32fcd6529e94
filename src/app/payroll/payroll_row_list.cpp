/*
 * Paints the payroll lists from rows already turned into text and colours. The view owns the model
 * and the delegate: setRows() swaps the rows, and the delegate fetches each visible one from the
 * model and draws it as a card. The menu dots are no widgets, so a click on them is found by
 * geometry, in the strip that paint() keeps free for them. Painting, measuring and hit testing
 * share the constants below and must stay in step.
 */
#include "app/payroll/payroll_row_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

constexpr int kPayrollRowHeight = 84;
constexpr int kPayrollMenuWidth = 36;
constexpr int kPayrollRowGap = 8;

// Weights are on Qt's scale, such as 400 for normal and 700 for bold. The size is cut to whole
// pixels, so 14.5 becomes 14.
QFont payrollRowFont(const TextStyle& style, int weight) {
  QFont font;
  font.setPixelSize(static_cast<int>(style.size));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

}  // namespace

// The full reset makes the view drop what it knew of the old rows; references handed out by row()
// end here too.
void PayrollRowModel::setRows(std::vector<PayrollRowView> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int PayrollRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PayrollRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PayrollRowView& view = row(index.row());
  if (role == Qt::DisplayRole) return view.title;
  if (role == Qt::ToolTipRole) return view.firstLine;
  return {};
}

PayrollRowDelegate::PayrollRowDelegate(const ThemeData& theme, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme) {}

// No width of its own: the list lays each row across its whole width, whatever that is now. The
// option's width is the list's from when it was last measured (its frame and scroll bar included),
// which made the rows wider than the list and gave it a sideways scroll bar.
QSize PayrollRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // 84 for the card plus 8 for the gap makes 92; paint() takes the same 8 off the bottom again.
  return {0, kPayrollRowHeight + kPayrollRowGap};
}

// The strip runs the full height of the row. For a row 400 wide starting at 0, right() is 399, so
// x from 363 on is a hit.
bool PayrollRowDelegate::hitsMenu(const QRect& rect, const QPoint& point) {
  return rect.contains(point) && point.x() >= rect.right() - kPayrollMenuWidth;
}

void PayrollRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = qobject_cast<const PayrollRowModel*>(index.model());
  if (!model) return;
  const PayrollRowView& view = model->row(index.row());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect.adjusted(0, 0, 0, -kPayrollRowGap);
  QPainterPath path;
  // The half-pixel inset puts the one-pixel outline on whole pixels, which keeps it sharp under
  // antialiasing.
  path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  // A zero surfaceContainer counts as not set, and surface is used instead.
  painter->fillPath(path, ThemeStyle::color(theme_.colors.surfaceContainer != 0 ? theme_.colors.surfaceContainer
                                                                                 : theme_.colors.surface));
  painter->setPen(ThemeStyle::color(theme_.divider));
  painter->drawPath(path);

  // The avatar: the letter on a faint ground of its colour.
  const QRect avatar(card.left() + 16, card.center().y() - 20, 40, 40);
  painter->setPen(Qt::NoPen);
  painter->setBrush(ThemeStyle::color(withOpacity(view.avatarColour, 0.15)));
  painter->drawEllipse(avatar);
  painter->setPen(ThemeStyle::color(view.avatarColour));
  painter->setFont(payrollRowFont(theme_.textTheme.titleMedium, 700));
  painter->drawText(avatar, Qt::AlignCenter, view.letter);

  const int right = card.right() - (view.hasMenu ? kPayrollMenuWidth : 16);
  const int textLeft = avatar.right() + 16;
  const int trailingWidth = 200;
  // With a card 600 wide at 0 and a menu, right is 563 and textLeft 71, which leaves 292 for the
  // text beside the 200 kept for the amount.
  const int textWidth = right - trailingWidth - textLeft;
  const QFontMetrics titleMetrics(payrollRowFont(theme_.textTheme.titleMedium, 600));
  painter->setFont(payrollRowFont(theme_.textTheme.titleMedium, 600));
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  const bool twoLines = !view.secondLine.isEmpty();
  // With a second line the texts span 12 to 74 of the card's 84 pixels, without one 20 to 62, so
  // both stay roughly centred.
  int y = card.top() + (twoLines ? 12 : 20);
  painter->drawText(QRect(textLeft, y, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    titleMetrics.elidedText(view.title, Qt::ElideRight, textWidth));
  y += 24;
  const QFont small = payrollRowFont(theme_.textTheme.bodySmall, 400);
  const QFontMetrics smallMetrics(small);
  painter->setFont(small);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
  painter->drawText(QRect(textLeft, y, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                    smallMetrics.elidedText(view.firstLine, Qt::ElideRight, textWidth));
  if (twoLines) {
    y += 20;
    painter->setPen(ThemeStyle::color(view.secondLineColour));
    painter->drawText(QRect(textLeft, y, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(view.secondLine, Qt::ElideRight, textWidth));
  }

  // The amount and, under it, the badge or the note.
  const QRect amountRect(right - trailingWidth, card.top() + 14, trailingWidth, 24);
  painter->setFont(payrollRowFont(theme_.textTheme.titleMedium, 700));
  painter->setPen(ThemeStyle::color(view.amountColour));
  painter->drawText(amountRect, Qt::AlignRight | Qt::AlignVCenter, view.amount);
  painter->setFont(small);
  if (view.underIsBadge) {
    // Eight pixels of padding on each side. The badge grows to the left from a fixed right edge,
    // and radius 11 at height 22 rounds its ends fully.
    const int badgeWidth = smallMetrics.horizontalAdvance(view.under) + 16;
    const QRect badge(right - badgeWidth, amountRect.bottom() + 8, badgeWidth, 22);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ThemeStyle::color(withOpacity(view.badgeColour, 0.12)));
    painter->drawRoundedRect(badge, 11, 11);
    painter->setPen(ThemeStyle::color(view.badgeColour));
    painter->drawText(badge, Qt::AlignCenter, view.under);
  } else if (!view.under.isEmpty()) {
    painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
    painter->drawText(QRect(right - trailingWidth, amountRect.bottom() + 8, trailingWidth, 18),
                      Qt::AlignRight | Qt::AlignVCenter, view.under);
  }
  if (view.hasMenu) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(ThemeStyle::color(theme_.colors.onSurfaceVariant));
    const QPoint centre(card.right() - kPayrollMenuWidth / 2, card.center().y());
    for (int dot = -1; dot <= 1; ++dot) painter->drawEllipse(centre + QPoint(0, dot * 6), 2, 2);
  }
  painter->restore();
}

PayrollRowListView::PayrollRowListView(const ThemeData& theme, std::function<void(int, QPoint)> onMenu, QWidget* parent)
    : QListView(parent), model_(new PayrollRowModel(this)), onMenu_(std::move(onMenu)) {
  setModel(model_);
  // Setting a delegate does not hand over ownership, so the view is also made its parent.
  setItemDelegate(new PayrollRowDelegate(theme, this));
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Holds because sizeHint() is the same for every row; a height that varied by row would break
  // the layout.
  setUniformItemSizes(true);
  viewport()->setAutoFillBackground(false);
  setWidgetStyleSheet(this, QStringLiteral("QListView { background: transparent; border: none; }"));
}

void PayrollRowListView::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && onMenu_ && model_->row(index.row()).hasMenu &&
      PayrollRowDelegate::hitsMenu(visualRect(index), event->position().toPoint())) {
    // The click is not passed on to QListView, so it does not also count as a click on the row.
    onMenu_(index.row(), event->globalPosition().toPoint());
    return;
  }
  QListView::mouseReleaseEvent(event);
}

}  // namespace quellix::app
