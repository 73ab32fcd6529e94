#include "app/dashboard/activity_row_delegate.h"

#include <QPainter>
#include <algorithm>
#include <QPainterPath>
#include <QTextLayout>

#include "app/dashboard/activity_list_model.h"
#include "app/dashboard/dashboard_text.h"
#include "app/kit/app_icons.h"
#include "app/kit/quell_card.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

constexpr int kDayHeadingHeight = 40;
constexpr int kRowCardGap = 8;

}  // namespace

ActivityRowDelegate::ActivityRowDelegate(const ThemeData& theme, Look look, const ActivityListModel& model,
                                         QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), look_(std::move(look)), model_(model) {}

QSize ActivityRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const ActivityListRow& row = model_.row(index.row());
  const int width = option.rect.width();
  if (row.heading) return {width, kDayHeadingHeight};
  const QFontMetrics title(dashboardFont(theme_, look_.titleSize, look_.titleWeight));
  const QFontMetrics small(dashboardFont(theme_, 12, 400));
  const int text = title.height() * look_.titleLines + 4 + small.height();
  int height = std::max(text, look_.circle) + 2 * look_.verticalPadding;
  if (look_.onCard) height += 2 * 8 + kRowCardGap;
  return {width, height};
}

void ActivityRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const ActivityListRow& row = model_.row(index.row());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QRect area = option.rect;
  if (row.heading) {
    painter->setFont(dashboardFont(theme_, theme_.textTheme.titleMedium.size, 700));
    painter->setPen(ThemeStyle::color(theme_.colors.primary));
    painter->drawText(area.adjusted(4, 8, -4, -8), Qt::AlignLeft | Qt::AlignVCenter, row.title);
    painter->restore();
    return;
  }
  if (look_.onCard) {
    area.adjust(0, 0, 0, -kRowCardGap);
    QPainterPath card;
    card.addRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), QuellCard::kCornerRadius, QuellCard::kCornerRadius);
    painter->fillPath(card, ThemeStyle::color(theme_.colors.surface));
    painter->setPen(QPen(ThemeStyle::color(theme_.divider), 1));
    painter->drawPath(card);
    area.adjust(16, 8, -16, -8);
  }
  if (look_.dividers && index.row() + 1 < index.model()->rowCount()) {
    painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), ThemeStyle::color(theme_.divider));
  }
  area.adjust(0, look_.verticalPadding, 0, -look_.verticalPadding);

  const QRect circle(area.left(), area.center().y() - look_.circle / 2, look_.circle, look_.circle);
  painter->setPen(Qt::NoPen);
  painter->setBrush(ThemeStyle::color(withOpacity(look_.iconColour, 0.1)));
  painter->drawEllipse(circle);
  const QPixmap icon = appIconPixmap(look_.icon, ThemeStyle::color(look_.iconColour), look_.iconSize);
  painter->drawPixmap(QRect(circle.center().x() - look_.iconSize / 2 + 1, circle.center().y() - look_.iconSize / 2 + 1,
                            look_.iconSize, look_.iconSize),
                      icon);

  const QFont amountFont = dashboardFont(theme_, look_.amountSize, 700);
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(row.amount);
  const int textLeft = circle.right() + 1 + 16;
  const int textRight = area.right() - amountWidth - 8;
  const QFont titleFont = dashboardFont(theme_, look_.titleSize, look_.titleWeight);
  const QFont smallFont = dashboardFont(theme_, 12, 400);
  const QFontMetrics titleMetrics(titleFont);
  const QFontMetrics smallMetrics(smallFont);
  const int textWidth = std::max(0, textRight - textLeft);
  const int titleHeight = titleMetrics.height() * look_.titleLines;
  const int blockHeight = titleHeight + 4 + smallMetrics.height();
  const int top = area.center().y() - blockHeight / 2;

  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->setFont(titleFont);
  QString title = row.title;
  if (look_.titleLines <= 1) {
    title = titleMetrics.elidedText(title.simplified(), Qt::ElideRight, textWidth);
    painter->drawText(QRect(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
  } else {
    // A few lines at most; the last one ends in an ellipsis when the text runs on.
    QTextLayout layout(title, titleFont);
    layout.beginLayout();
    int y = top;
    for (int i = 0; i < look_.titleLines; ++i) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(textWidth);
      QString part = title.mid(line.textStart(), line.textLength()).trimmed();
      if (i == look_.titleLines - 1 && line.textStart() + line.textLength() < title.size()) {
        part = titleMetrics.elidedText(title.mid(line.textStart()).simplified(), Qt::ElideRight, textWidth);
      }
      painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, part);
      y += titleMetrics.height();
    }
    layout.endLayout();
  }
  painter->setFont(smallFont);
  painter->setPen(ThemeStyle::color(theme_.colors.secondary));
  painter->drawText(QRect(textLeft, top + titleHeight + 4, textWidth, smallMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, smallMetrics.elidedText(row.subtitle, Qt::ElideRight, textWidth));

  painter->setFont(amountFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->drawText(QRect(area.right() - amountWidth, area.top(), amountWidth, area.height()),
                    Qt::AlignRight | Qt::AlignVCenter, row.amount);
  painter->restore();
}

QListView* ActivityRowDelegate::makeView(const ThemeData& theme, Look look, ActivityListModel* model, QWidget* parent) {
  auto* view = new QListView(parent);
  auto* delegate = new ActivityRowDelegate(theme, std::move(look), *model, view);
  view->setModel(model);
  view->setItemDelegate(delegate);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setFocusPolicy(Qt::NoFocus);
  view->setFrameShape(QFrame::NoFrame);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setResizeMode(QListView::Adjust);
  view->setMouseTracking(false);
  view->viewport()->setAutoFillBackground(false);
  view->setAttribute(Qt::WA_TranslucentBackground);
  setWidgetStyleSheet(view, QStringLiteral("QListView { background: transparent; border: none; }"));
  return view;
}

}  // namespace quellix::app
