/*
 * Draws tracking orders as a scrolling list of cards and reports taps on a card's status chip and
 * actions button. The model turns the orders into display texts once, when the list is set, so
 * measuring and painting work from ready strings. The delegate places a card's parts in one layout
 * function, from the row's rectangle and those texts; size hint, painting and hit test each call
 * it afresh, so they agree without storing positions. The list view asks the delegate which part
 * lies under the pointer and hands that part, with its order, to the callback.
 */
#include "app/orders/tracking_order_card_list.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

constexpr int kTrackingCardSide = 16;     // the list's padding beside the cards
constexpr int kTrackingCardGap = 12;      // below each card
constexpr int kTrackingCardPadding = 16;  // inside the card
constexpr int kTrackingActionsSize = 36;  // 20-px icon with 8 px around it
// The line runs through the middle of this band, 12 px below the party block and 12 px above the
// items.
constexpr int kTrackingDividerHeight = 24;
constexpr int kTrackingItemLineGap = 4;
constexpr int kTrackingNoteGap = 12;
constexpr int kTrackingNotePadding = 8;
constexpr int kTrackingListBottomRoom = 100;

QString trackingCardText(const std::string& text) { return QString::fromStdString(text); }

// The given weight replaces the one the style brought. Layout and paint must ask for the same
// weight, or the text will not fit the room measured for it.
QFont trackingCardFont(const TextStyle& style, int weight) {
  QFont font = ThemeStyle::font(style);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

// Shared by layout, which sizes the chip from this font, and paint, which draws with it.
QFont trackingChipFont(const ThemeData& theme) {
  QFont font = trackingCardFont(theme.textTheme.labelMedium, 600);
  font.setPixelSize(12);
  return font;
}

}  // namespace

// Replaces both vectors inside one model reset, so that a row number means the same order in
// `orders_` and `cards_`. The dates are written into the texts here, so a changed date format
// needs a new call even when the orders are the same.
void TrackingOrderCardModel::setOrders(std::vector<TrackingOrder> orders, const OrgDateFormatters& dates) {
  beginResetModel();
  orders_ = std::move(orders);
  cards_.clear();
  cards_.reserve(orders_.size());
  for (const TrackingOrder& order : orders_) cards_.push_back(trackingOrderCardText(order, dates));
  endResetModel();
}

// Searches by id, because a row number remembered from before a reset may now belong to another
// order.
int TrackingOrderCardModel::rowOf(int64_t orderId) const {
  const auto found =
      std::find_if(orders_.begin(), orders_.end(), [orderId](const TrackingOrder& order) { return order.id == orderId; });
  return found == orders_.end() ? -1 : static_cast<int>(found - orders_.begin());
}

// The list is flat: a valid parent is a row, and rows have no children.
int TrackingOrderCardModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(orders_.size());
}

// Gives only the party name, for display and for accessibility; the delegate takes the other texts
// straight from `card()`. The range check comes first because `card()` throws for a row past the
// end.
QVariant TrackingOrderCardModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return trackingCardText(card(index.row()).partyName);
  return {};
}

// The places of one card's parts, in the coordinates of the row rectangle given to `layout`. The
// rectangles for the further items and the note stay null when the card has no such text.
struct TrackingOrderCardDelegate::Geometry {
  QRect card;
  QRect party;
  QRect date;
  QRect chip;
  QRect actions;
  int dividerY = 0;
  std::vector<QRect> itemLines;
  QRect moreItems;
  QRect noteBox;
  QRect noteText;
  int rowHeight = 0;
};

// The view becomes the parent and so deletes the delegate; it is also kept for its viewport width.
TrackingOrderCardDelegate::TrackingOrderCardDelegate(const ThemeData& theme, QListView* view)
    : QStyledItemDelegate(view), theme_(theme), view_(view) {}

// Moves `y` down the card block by block. Only the left, top and width of `rowRect` count, so its
// height may be 0 while measuring. With font heights of 20 (title), 16 (small) and 18 (body) and
// just two item lines, `y` goes 16, 56, 80, 102, 124, 140: the card is 140 px high and the row
// 152.
TrackingOrderCardDelegate::Geometry TrackingOrderCardDelegate::layout(const QRect& rowRect,
                                                                     const TrackingOrderCardText& card) const {
  const QFontMetrics title(trackingCardFont(theme_.textTheme.titleMedium, 700));
  const QFontMetrics small(trackingCardFont(theme_.textTheme.bodySmall, 400));
  const QFontMetrics body(trackingCardFont(theme_.textTheme.bodyMedium, 500));
  const QFontMetrics chip(trackingChipFont(theme_));

  Geometry g;
  const int left = rowRect.left() + kTrackingCardSide + kTrackingCardPadding;
  const int right = rowRect.right() - kTrackingCardSide - kTrackingCardPadding;
  // QRect::right() is the last pixel inside, so a 400 px row at x = 0 gives left 32, right 367 and
  // width 335. The floor of 40 keeps the width positive in a very narrow view.
  const int width = std::max(right - left, 40);
  int y = rowRect.top() + kTrackingCardPadding;

  const int leftHeight = title.height() + 4 + small.height();
  // The text block, the chip and the button are each centred in one band, as high as the taller of
  // text and button.
  const int topHeight = std::max(leftHeight, kTrackingActionsSize);
  g.actions = QRect(right - kTrackingActionsSize + 1, y + (topHeight - kTrackingActionsSize) / 2, kTrackingActionsSize, kTrackingActionsSize);
  // The label, a 4 px gap, the 14 px arrow and 8 px of padding at both ends: a 60 px label makes a
  // 94 px chip. Paint takes off the same amounts.
  const int chipWidth = chip.horizontalAdvance(trackingCardText(card.statusLabel)) + 4 + 14 + 16;
  const int chipHeight = std::max(chip.height(), 14) + 8;
  g.chip = QRect(g.actions.left() - 8 - chipWidth, y + (topHeight - chipHeight) / 2, chipWidth, chipHeight);
  // Party and date get what the chip leaves. In the 400 px row the button starts at 332 and a 94
  // px chip at 230, so 186 px remain.
  const int textWidth = std::max(g.chip.left() - 12 - left, 20);
  g.party = QRect(left, y + (topHeight - leftHeight) / 2, textWidth, title.height());
  // QRect::bottom() is the last pixel row of the party line, hence the 1 before the 4 px gap.
  g.date = QRect(left, g.party.bottom() + 1 + 4, textWidth, small.height());
  y += topHeight;

  g.dividerY = y + kTrackingDividerHeight / 2;
  y += kTrackingDividerHeight;

  // A line can mix the body font with the small font of its note, so it takes the taller of the
  // two.
  const int lineHeight = std::max(body.height(), small.height());
  for (size_t i = 0; i < card.itemLines.size(); ++i) {
    g.itemLines.emplace_back(left, y, width, lineHeight);
    y += lineHeight + kTrackingItemLineGap;
  }
  if (!card.moreItems.empty()) {
    g.moreItems = QRect(left, y, width, small.height());
    y += small.height();
  }
  if (!card.note.empty()) {
    y += kTrackingNoteGap;
    // Measures the wrapped note in a box too tall to limit it. Width, font and wrapping must match
    // the drawing in `paint`, or the last lines could fall outside the box.
    const QRect bounds = small.boundingRect(QRect(0, 0, width - 2 * kTrackingNotePadding, 100000),
                                            Qt::TextWordWrap | Qt::AlignLeft, trackingCardText(card.note));
    g.noteBox = QRect(left, y, width, bounds.height() + 2 * kTrackingNotePadding);
    g.noteText = g.noteBox.adjusted(kTrackingNotePadding, kTrackingNotePadding, -kTrackingNotePadding, -kTrackingNotePadding);
    y += g.noteBox.height();
  }
  y += kTrackingCardPadding;
  // The card ends at `y`, not at the row's bottom, so extra row height stays empty below it.
  g.card = QRect(rowRect.left() + kTrackingCardSide, rowRect.top(), rowRect.width() - 2 * kTrackingCardSide, y - rowRect.top());
  g.rowHeight = g.card.height() + kTrackingCardGap;
  return g;
}

QColor TrackingOrderCardDelegate::toneColour(TrackingStatusTone tone) const {
  switch (tone) {
    case TrackingStatusTone::warning:
      return ThemeStyle::color(theme_.customColors.warning);
    case TrackingStatusTone::primary:
      return ThemeStyle::color(theme_.colors.primary);
    case TrackingStatusTone::success:
      return ThemeStyle::color(theme_.customColors.success);
    case TrackingStatusTone::error:
      return ThemeStyle::color(theme_.colors.error);
  }
  // Reached only by a value outside the enumerators; without it the function would end without a
  // result.
  return ThemeStyle::color(theme_.colors.primary);
}

// Measures with the viewport's width, as the note's wrapping and so the height depend on it. A
// foreign model gives height 0.
QSize TrackingOrderCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const auto* model = qobject_cast<const TrackingOrderCardModel*>(index.model());
  const int width = view_->viewport()->width();
  if (!model) return {width, 0};
  int height = layout(QRect(0, 0, width, 0), model->card(index.row())).rowHeight;
  // Room below the last card, so that the floating button never covers it.
  if (index.row() == model->rowCount() - 1) height += kTrackingListBottomRoom;
  return {width, height};
}

// `Part::none` has no place on the card and gives a null rectangle.
QRect TrackingOrderCardDelegate::partRect(const QRect& rowRect, const TrackingOrderCardText& card, Part part) const {
  const Geometry g = layout(rowRect, card);
  if (part == Part::status) return g.chip;
  if (part == Part::actions) return g.actions;
  return {};
}

TrackingOrderCardDelegate::Part TrackingOrderCardDelegate::partAt(const QRect& rowRect,
                                                                  const TrackingOrderCardText& card,
                                                                  const QPoint& point) const {
  const Geometry g = layout(rowRect, card);
  if (g.chip.contains(point)) return Part::status;
  // The button is round.
  const QPoint offset = point - g.actions.center();
  // Compares squared distances, which avoids a root: with a radius of 18 the limit is 324, so an
  // offset of (13, 13), 338, misses although it lies inside the square.
  if (offset.x() * offset.x() + offset.y() * offset.y() <= (kTrackingActionsSize / 2) * (kTrackingActionsSize / 2)) {
    return Part::actions;
  }
  return Part::none;
}

// Draws from the back to the front: the surface first, then the parts on it. The positions come
// from the same `layout` call that the hit test uses, so a part that is moved there stays tappable
// where it is seen.
void TrackingOrderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  const auto* model = qobject_cast<const TrackingOrderCardModel*>(index.model());
  if (!model) return;
  const TrackingOrderCardText& card = model->card(index.row());
  const Geometry g = layout(option.rect, card);
  const QColor onSurface = ThemeStyle::color(theme_.colors.onSurface);
  const QColor faint = ThemeStyle::color(withOpacity(theme_.colors.onSurface, 0.38));

  // The view uses one painter for many rows, so the pen, brush and font set here must not reach
  // the next one.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QPainterPath surface;
  // The half pixel puts the 1 px outline on pixel centres, so it stays sharp and inside the card.
  surface.addRoundedRect(QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  painter->fillPath(surface, ThemeStyle::color(theme_.colors.surface));
  painter->setPen(ThemeStyle::color(theme_.divider));
  painter->drawPath(surface);

  // Party and date.
  const QFont titleFont = trackingCardFont(theme_.textTheme.titleMedium, 700);
  painter->setFont(titleFont);
  painter->setPen(onSurface);
  painter->drawText(g.party, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(titleFont).elidedText(trackingCardText(card.partyName), Qt::ElideRight, g.party.width()));
  const QFont smallFont = trackingCardFont(theme_.textTheme.bodySmall, 400);
  painter->setFont(smallFont);
  painter->setPen(faint);
  painter->drawText(g.date, Qt::AlignLeft | Qt::AlignVCenter, trackingCardText(card.date));

  // The status chip: the tone's colour for text and arrow, faintly behind and around them.
  const QColor tone = toneColour(card.tone);
  QColor fill = tone;
  fill.setAlphaF(0.10f);
  QColor edge = tone;
  edge.setAlphaF(0.30f);
  painter->setPen(QPen(edge, 1));
  painter->setBrush(fill);
  painter->drawRoundedRect(QRectF(g.chip).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  painter->setFont(trackingChipFont(theme_));
  painter->setPen(tone);
  const QRect chipInner = g.chip.adjusted(8, 4, -8, -4);
  // Leaves out the last 18 px, the arrow and its gap.
  painter->drawText(chipInner.adjusted(0, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter, trackingCardText(card.statusLabel));
  painter->drawPixmap(QRect(chipInner.right() - 13, chipInner.center().y() - 6, 14, 14),
                      appIconPixmap(QStringLiteral("chevron-down"), tone, 14));

  // The actions button.
  painter->setPen(Qt::NoPen);
  painter->setBrush(ThemeStyle::color(withOpacity(theme_.divider, 0.10)));
  painter->drawEllipse(g.actions);
  painter->drawPixmap(QRect(g.actions.center().x() - 9, g.actions.center().y() - 9, 20, 20),
                      appIconPixmap(QStringLiteral("ellipsis-vertical"), onSurface, 20));

  painter->setPen(ThemeStyle::color(theme_.divider));
  painter->drawLine(g.card.left() + kTrackingCardPadding, g.dividerY, g.card.right() - kTrackingCardPadding, g.dividerY);

  // Item lines: the quantity in bold, the name, then the item's note small and faint.
  const QFont quantityFont = trackingCardFont(theme_.textTheme.bodyMedium, 700);
  const QFont nameFont = trackingCardFont(theme_.textTheme.bodyMedium, 500);
  // `layout` makes one rectangle for each item line, so the index fits both vectors.
  for (size_t i = 0; i < g.itemLines.size(); ++i) {
    const TrackingOrderCardText::ItemLine& line = card.itemLines[i];
    const QRect& rect = g.itemLines[i];
    int x = rect.left();
    // Draws one piece of text at `x` and moves `x` behind it. A piece is shortened to the space
    // left, and one that would start at or past the right edge is skipped, so a long name can push
    // out the note but not leave the card.
    const auto run = [&](const QFont& font, const QColor& colour, const QString& text) {
      if (text.isEmpty() || x >= rect.right()) return;
      const QFontMetrics metrics(font);
      const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.right() - x);
      painter->setFont(font);
      painter->setPen(colour);
      painter->drawText(QRect(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
      x += metrics.horizontalAdvance(shown);
    };
    run(quantityFont, onSurface, trackingCardText(line.quantity));
    run(nameFont, onSurface, trackingCardText(line.name));
    if (!line.note.empty()) {
      x += 8;
      run(smallFont, faint, trackingCardText(line.note));
    }
  }
  if (!card.moreItems.empty()) {
    painter->setFont(smallFont);
    painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
    painter->drawText(g.moreItems, Qt::AlignLeft | Qt::AlignVCenter, trackingCardText(card.moreItems));
  }
  if (!card.note.empty()) {
    // Themes without the highest container colour fall back to the plain container colour.
    const Argb box = theme_.colors.surfaceContainerHighest.value_or(theme_.colors.surfaceContainer);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ThemeStyle::color(withOpacity(box, 0.30)));
    painter->drawRoundedRect(g.noteBox, 8, 8);
    painter->setFont(smallFont);
    painter->setPen(onSurface);
    painter->drawText(g.noteText, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, trackingCardText(card.note));
  }
  painter->restore();
}

// Model and delegate are children of the view, because setModel and setItemDelegate do not take
// ownership.
TrackingOrderCardListView::TrackingOrderCardListView(const ThemeData& theme, OnPart onPart, QWidget* parent)
    : QListView(parent), model_(new TrackingOrderCardModel(this)), onPart_(std::move(onPart)) {
  delegate_ = new TrackingOrderCardDelegate(theme, this);
  setModel(model_);
  setItemDelegate(delegate_);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  // Cards are tall, so scrolling by whole rows would jump.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Cards wrap their notes to the width, so their heights follow it.
  setResizeMode(QListView::Adjust);
  // Without tracking, move events arrive only while a button is held, and the hand cursor would
  // not show on hovering.
  setMouseTracking(true);
  setWidgetStyleSheet(this, QStringLiteral("QListView { background: transparent; border: none; }"));
  viewport()->setAutoFillBackground(false);
}

// The row must exist, as `card()` throws otherwise.
QPoint TrackingOrderCardListView::centreOf(int row, TrackingOrderCardDelegate::Part part) const {
  return delegate_->partRect(visualRect(model_->index(row)), model_->card(row), part).center();
}

void TrackingOrderCardListView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  const bool overPart = index.isValid() && delegate_->partAt(visualRect(index), model_->card(index.row()), at) !=
                                               TrackingOrderCardDelegate::Part::none;
  viewport()->setCursor(overPart ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QListView::mouseMoveEvent(event);
}

// A left-button release on a part goes to the callback and ends here; other releases go on to
// QListView. An empty callback leaves them all to QListView.
void TrackingOrderCardListView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const QModelIndex index = indexAt(at);
  if (index.isValid() && event->button() == Qt::LeftButton && onPart_) {
    const auto part = delegate_->partAt(visualRect(index), model_->card(index.row()), at);
    if (part != TrackingOrderCardDelegate::Part::none) {
      // A copy: the callback may change the list.
      const TrackingOrder order = model_->order(index.row());
      onPart_(order, part);
      return;
    }
  }
  QListView::mouseReleaseEvent(event);
}

}  // namespace quellix::app
