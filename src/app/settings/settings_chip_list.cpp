/*
 * Shows names as rounded chips that wrap over several rows, each with a cross that asks the owner
 * to remove it. The list never removes a chip itself: a click on a cross passes the row to
 * onRemove_, and the owner answers with setNames(). The delegate measures and paints the chips and
 * also says where the cross lies, so drawing and clicking use the same rectangle. New names or a
 * new width lead to fitHeight(), which sets the height to suit the rows.
 */
#include "app/settings/settings_chip_list.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

// Sizes in pixels, shared by measuring, painting and hit testing.
constexpr int kChipHeight = 32;
constexpr int kChipCross = 16;
constexpr int kChipPadding = 12;
constexpr int kChipGap = 8;

class SettingsChipDelegate : public QStyledItemDelegate {
 public:
  explicit SettingsChipDelegate(const ThemeData& theme, QObject* parent)
      : QStyledItemDelegate(parent),
        fill_(theme.colors.secondaryContainer),
        text_(theme.colors.onSecondaryContainer),
        font_(ThemeStyle::font(theme.textTheme.labelLarge)) {}

  // A name 60 px wide gives 12 + 60 + 8 + 16 + 12 = 108 px. paint() divides the same width, so a
  // change to one sum needs the same change in the other.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int textWidth = QFontMetrics(font_).horizontalAdvance(index.data().toString());
    return {kChipPadding + textWidth + 8 + kChipCross + kChipPadding, kChipHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath chip;
    // Moved in by half a pixel so that the smoothed edge stays inside the item's rectangle.
    chip.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter->fillPath(chip, ThemeStyle::color(fill_));
    painter->setFont(font_);
    painter->setPen(ThemeStyle::color(text_));
    const QRect textArea = option.rect.adjusted(kChipPadding, 0, -(kChipPadding + kChipCross + 8), 0);
    painter->drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    painter->drawPixmap(crossRectIn(option.rect), appIconPixmap(QStringLiteral("x"), ThemeStyle::color(text_), kChipCross));
    painter->restore();
  }

  // QRect::right() is the last pixel inside, hence the + 1: a chip from 0 to 107 puts the cross at
  // 80 to 95, with 12 px free after it.
  static QRect crossRectIn(const QRect& chip) {
    return {chip.right() - kChipPadding - kChipCross + 1, chip.top() + (chip.height() - kChipCross) / 2, kChipCross,
            kChipCross};
  }

 private:
  Argb fill_;
  Argb text_;
  QFont font_;
};

}  // namespace

SettingsChipList::SettingsChipList(const ThemeData& theme, std::function<void(int row)> onRemove, QWidget* parent)
    : QListView(parent), model_(new QStringListModel(this)), onRemove_(std::move(onRemove)) {
  setModel(model_);
  setItemDelegate(new SettingsChipDelegate(theme, this));
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  // The view puts the spacing around each item, so half the gap on either side adds up to 8 px
  // between neighbours.
  setSpacing(kChipGap / 2);
  setUniformItemSizes(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  setWidgetStyleSheet(this, QStringLiteral("QListView { background: transparent; border: none; }"));
}

void SettingsChipList::setNames(const QStringList& names) {
  model_->setStringList(names);
  fitHeight();
}

QStringList SettingsChipList::names() const { return model_->stringList(); }

QRect SettingsChipList::crossRect(int row) const {
  return SettingsChipDelegate::crossRectIn(visualRect(model_->index(row)));
}

// Only a left-button release on a cross removes; other releases go on to the view.
void SettingsChipList::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && event->button() == Qt::LeftButton && crossRect(index.row()).contains(event->position().toPoint())) {
    // The plain number is captured because a model index should not be kept beyond the event.
    const int row = index.row();
    // The removal may rebuild this list; it runs once the click is over.
    QMetaObject::invokeMethod(this, [this, row] { if (onRemove_) onRemove_(row); }, Qt::QueuedConnection);
    return;
  }
  QListView::mouseReleaseEvent(event);
}

void SettingsChipList::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // The chips wrap anew at another width, and the height follows them.
  if (width() == fittedWidth_) return;
  // fitHeight() changes the height and so causes another resize; the remembered width ends that
  // round.
  fittedWidth_ = width();
  QMetaObject::invokeMethod(this, [this] { fitHeight(); }, Qt::QueuedConnection);
}

void SettingsChipList::fitHeight() {
  // As tall as the chips need up to 200 px; beyond that the list scrolls.
  doItemsLayout();
  // visualRect() is relative to the visible part, so the scroll offset is added below to get the
  // full height of the content.
  int bottom = 0;
  for (int row = 0; row < model_->rowCount(); ++row) bottom = std::max(bottom, visualRect(model_->index(row)).bottom());
  const int wanted = model_->rowCount() == 0 ? 0 : bottom + verticalOffset() + kChipGap;
  // Kept between 40 and 200 px: a bottom edge at 75 gives 83, one at 230 gives 238 and is cut to
  // 200, and an empty list gets 40.
  setFixedHeight(std::min(std::max(wanted, kChipHeight + kChipGap), 200));
}

}  // namespace quellix::app
