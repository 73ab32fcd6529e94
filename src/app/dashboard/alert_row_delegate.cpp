#include "app/dashboard/alert_row_delegate.h"

#include <QPainter>

#include "app/dashboard/alert_list_model.h"
#include "app/dashboard/dashboard_text.h"
#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

constexpr double kTitleSize = 14;
constexpr double kLineSize = 12;

}  // namespace

AlertRowDelegate::AlertRowDelegate(const ThemeData& theme, Look look, const AlertListModel& model, QObject* parent)
    : QStyledItemDelegate(parent),
      theme_(theme),
      look_(look),
      model_(model),
      sectionHeight_(QFontMetrics(dashboardFont(theme_, 11, 700)).height()),
      lineHeight_(QFontMetrics(dashboardFont(theme_, kLineSize, 400)).height()) {}

// No width of its own: the list lays each row across its whole width.
QSize AlertRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const AlertListRow& row = model_.row(index.row());
  if (row.section) return {0, sectionHeight_ + 8 + 4};
  const int lines = row.subtitle.isEmpty() ? 0 : static_cast<int>(row.subtitle.count(QLatin1Char('\n'))) + 1;
  auto title = titleHeights_.find(row.titleWeight);
  if (title == titleHeights_.end()) {
    title = titleHeights_.emplace(row.titleWeight, QFontMetrics(dashboardFont(theme_, kTitleSize, row.titleWeight)).height()).first;
  }
  const int text = title->second + lines * (lineHeight_ + 2);
  return {0, std::max(text, std::max(look_.circle, look_.mark)) + 2 * look_.verticalPadding};
}

void AlertRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const AlertListRow& row = model_.row(index.row());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect area = option.rect.adjusted(look_.horizontalPadding, 0, -look_.horizontalPadding, 0);
  if (row.section) {
    painter->setFont(dashboardFont(theme_, 11, 700));
    painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
    painter->drawText(area.adjusted(0, 8, 0, -4), Qt::AlignLeft | Qt::AlignVCenter, row.title);
    painter->restore();
    return;
  }
  if (option.state & QStyle::State_MouseOver) {
    painter->fillRect(option.rect, ThemeStyle::color(withOpacity(theme_.colors.onSurface, 0.04)));
  }
  if (look_.dividers && index.row() + 1 < index.model()->rowCount()) {
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                      ThemeStyle::color(theme_.divider));
  }

  const int markBox = std::max(look_.circle, look_.mark);
  const QRect box(area.left(), option.rect.center().y() - markBox / 2, markBox, markBox);
  if (look_.circle > 0 && row.circleColour != 0) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(ThemeStyle::color(row.circleColour));
    painter->drawEllipse(box);
  }
  if (!row.icon.isEmpty()) {
    const QRect iconRect(box.center().x() - look_.mark / 2 + 1, box.center().y() - look_.mark / 2 + 1, look_.mark, look_.mark);
    painter->drawPixmap(iconRect, appIconPixmap(row.icon, ThemeStyle::color(row.iconColour), look_.mark));
  } else {
    painter->setFont(dashboardFont(theme_, 16, 700));
    painter->setPen(ThemeStyle::color(row.iconColour));
    painter->drawText(box, Qt::AlignCenter, row.letter);
  }

  // The end: a chip, or plain trailing text.
  int right = area.right();
  const QFont chipFont = dashboardFont(theme_, 12, 600);
  if (!row.chip.isEmpty()) {
    const QFontMetrics metrics(chipFont);
    const int chipWidth = metrics.horizontalAdvance(row.chip) + 16;
    const int chipHeight = metrics.height() + 6;
    const QRect chip(right - chipWidth + 1, option.rect.center().y() - chipHeight / 2, chipWidth, chipHeight);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ThemeStyle::color(row.chipColour));
    painter->drawRoundedRect(chip, chipHeight / 2.0, chipHeight / 2.0);
    painter->setFont(chipFont);
    painter->setPen(Qt::white);
    painter->drawText(chip, Qt::AlignCenter, row.chip);
    right = chip.left() - 12;
  } else if (!row.trailing.isEmpty()) {
    const QFont font = dashboardFont(theme_, kTitleSize, 700);
    const int width = QFontMetrics(font).horizontalAdvance(row.trailing);
    painter->setFont(font);
    painter->setPen(ThemeStyle::color(theme_.colors.primary));
    painter->drawText(QRect(right - width, option.rect.top(), width + 1, option.rect.height()), Qt::AlignRight | Qt::AlignVCenter,
                      row.trailing);
    right -= width + 12;
  }

  const int left = box.right() + 1 + 16;
  const int width = std::max(0, right - left);
  const QFont titleFont = dashboardFont(theme_, kTitleSize, row.titleWeight);
  const QFont lineFont = dashboardFont(theme_, kLineSize, 400);
  const QFontMetrics titleMetrics(titleFont);
  const QFontMetrics lineMetrics(lineFont);
  const QStringList lines = row.subtitle.isEmpty() ? QStringList() : row.subtitle.split(QLatin1Char('\n'));
  const int blockHeight = titleMetrics.height() + static_cast<int>(lines.size()) * (lineMetrics.height() + 2);
  int y = option.rect.center().y() - blockHeight / 2;
  painter->setFont(titleFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    titleMetrics.elidedText(row.title, Qt::ElideRight, width));
  y += titleMetrics.height() + 2;
  painter->setFont(lineFont);
  painter->setPen(ThemeStyle::color(row.subtitleColour));
  for (const QString& line : lines) {
    painter->drawText(QRect(left, y, width, lineMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      lineMetrics.elidedText(line, Qt::ElideRight, width));
    y += lineMetrics.height() + 2;
  }
  painter->restore();
}

QListView* AlertRowDelegate::makeView(const ThemeData& theme, Look look, AlertListModel* model, QWidget* parent) {
  auto* view = new QListView(parent);
  view->setModel(model);
  view->setItemDelegate(new AlertRowDelegate(theme, look, *model, view));
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setFocusPolicy(Qt::NoFocus);
  view->setFrameShape(QFrame::NoFrame);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setResizeMode(QListView::Adjust);
  view->setMouseTracking(true);
  setWidgetStyleSheet(view, QStringLiteral("QListView { background: transparent; border: none; }"));
  view->viewport()->setAutoFillBackground(false);
  return view;
}

}  // namespace quellix::app
