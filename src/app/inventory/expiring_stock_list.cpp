/*
 * Lists stock that is about to expire or has expired, one painted tile per batch, and opens the
 * product's details on a click. setItems turns the items into ready-made rows of text, and the
 * model holds them. The delegate then reads those rows directly from the model, so painting
 * formats no dates and builds no subtitles. The row number links it all: painting, clicks and the
 * row queries look up the same vector, in the order setItems received.
 */
#include "app/inventory/expiring_stock_list.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "app/inventory/product_detail_dialog.h"
#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/inventory/expiry_chip.h"
#include "core/screens/inventory/stock_alert_lists.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

// The texts are prepared once in setItems; the product is kept whole because tapRow hands it to
// the detail dialog.
struct ExpiringRow {
  Product product;
  QString title;
  QString subtitle;
  ExpiryChip chip;
};

class ExpiringRowModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void setRows(std::vector<ExpiringRow> rows) {
    // The swap must happen between the two reset calls: they tell the view that all its old
    // indexes are void, so it asks for the row count again.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  // An index outside the rows, negative ones included, makes at() throw, so callers check the
  // range first. The reference holds until the next setRows.
  const ExpiringRow& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  int rowCount(const QModelIndex& parent = {}) const override {
    // A list has no children, so the count under a valid parent is 0, as Qt expects of a flat
    // model.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Only the title is offered through the usual roles, for assistive tools and the view's own
    // text needs; the delegate takes the rest from row().
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
    return row(index.row()).title;
  }

 private:
  std::vector<ExpiringRow> rows_;
};

// Paints the rows of one particular model, held by reference, so the model must exist for as long
// as painting can happen. The list is the parent of both.
class ExpiringRowDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kTileHeight = 76;

  ExpiringRowDelegate(const ThemeData& theme, const ExpiringRowModel& model, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), model_(model) {}

  // No width of its own: the list lays each row across its whole width.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // The tile fills 76 of the 84 pixels, and the remaining 8 form the gap to the next one. The
    // height is the same for every row, which the list's uniform item sizes rely on.
    return {0, kTileHeight + 8};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!index.isValid()) return;
    const ExpiringRow& row = model_.row(index.row());
    const bool expired = row.chip.expired;
    const Argb signal = expired ? theme_.colors.error : theme_.customColors.warning;
    // The themes carry no error container, so an expired batch's avatar takes the error colour.
    const Argb avatar = signal;
    // The view uses one painter for all rows, so pen, brush, font and hints are put back at the
    // end and do not leak into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect.left(), option.rect.top(), option.rect.width(), kTileHeight)
                            .adjusted(0.5, 0.5, -1.5, -0.5);
    painter->setPen(QPen(ThemeStyle::color(withOpacity(theme_.divider, 0.10)), 1));
    painter->setBrush(ThemeStyle::color(theme_.colors.surface));
    painter->drawRoundedRect(card, 12, 12);

    const QRect inner = card.toRect().adjusted(16, 8, -16, -8);
    const QRect circle(inner.left(), inner.center().y() - 20, 40, 40);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ThemeStyle::color(withOpacity(avatar, 0.10)));
    painter->drawEllipse(circle);
    // In a 40 pixel QRect the integer centre lies 19 from the left edge, so 19 - 9 = 10 leaves
    // equal space of 10 on both sides of the 20 pixel icon.
    painter->drawPixmap(circle.center().x() - 9, circle.center().y() - 9,
                        appIconPixmap(QStringLiteral("triangle-alert"), ThemeStyle::color(signal), 20));

    QFont chipFont = ThemeStyle::font(theme_.textTheme.labelSmall);
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::DemiBold);
    const QFontMetrics chipMetrics(chipFont);
    const QString chipText = QString::fromStdString(row.chip.text);
    // The chip is measured before the texts because they get what it leaves over. A text 50 wide
    // and 15 high makes a chip of 66 by 21, whose radius of 10.5 rounds its ends fully.
    QRect chip(0, 0, chipMetrics.horizontalAdvance(chipText) + 16, chipMetrics.height() + 6);
    chip.moveRight(inner.right());
    chip.moveTop(inner.center().y() - chip.height() / 2);
    // The pen is still off from drawing the circle, so the pill gets no outline.
    painter->setBrush(ThemeStyle::color(signal));
    painter->drawRoundedRect(chip, chip.height() / 2.0, chip.height() / 2.0);
    painter->setFont(chipFont);
    painter->setPen(Qt::white);
    painter->drawText(chip, Qt::AlignCenter, chipText);

    // QRect::right() is the last pixel inside, hence the 1; the 16 is the gap. A circle starting
    // at 16 ends at 55, so the text begins at 72.
    const int left = circle.right() + 1 + 16;
    // In a very narrow list the chip can reach past the text's start; the width then becomes 0
    // instead of negative.
    const int width = std::max(0, chip.left() - 16 - left);
    QFont title = ThemeStyle::font(theme_.textTheme.bodyLarge);
    title.setWeight(QFont::Bold);
    QFont body = ThemeStyle::font(theme_.textTheme.bodyMedium);
    body.setPixelSize(13);
    const int titleHeight = QFontMetrics(title).height();
    const int lineHeight = QFontMetrics(body).height();
    // Room is always reckoned for two subtitle lines, so titles sit at the same height in every
    // row. With a title of 20 and lines of 16 the block is 54 high and starts 27 above the centre.
    const int top = inner.center().y() - (titleHeight + 2 + 2 * lineHeight) / 2;
    painter->setFont(title);
    painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
    painter->drawText(QRect(left, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(title).elidedText(row.title, Qt::ElideRight, width));
    painter->setFont(body);
    painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
    const QStringList lines = row.subtitle.split(QLatin1Char('\n'));
    // Lines after the second are dropped, as the height above leaves no room for them.
    for (int i = 0; i < lines.size() && i < 2; ++i) {
      painter->drawText(QRect(left, top + titleHeight + 2 + i * lineHeight, width, lineHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(body).elidedText(lines[i], Qt::ElideRight, width));
    }
    painter->restore();
  }

 private:
  ThemeData theme_;
  const ExpiringRowModel& model_;
};

}  // namespace

ExpiringStockList::ExpiringStockList(const ScreenContext& context, QWidget* parent)
    : QListView(parent), context_(context) {
  setObjectName(QStringLiteral("expiringList"));
  // The methods below cast model() back to this type without a check, so the list must not be
  // given another kind of model.
  auto* model = new ExpiringRowModel(this);
  setModel(model);
  setItemDelegate(new ExpiringRowDelegate(*context.theme, *model, this));
  setUniformItemSizes(true);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(this, QStringLiteral("QListView { background: transparent; border: none; }"));
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) tapRow(index.row());
  });
}

void ExpiringStockList::setItems(std::vector<ExpiringStockItem> items) {
  const OrgDateFormatters& dates = *context_.container->read(orgDateFormattersProvider);
  std::vector<ExpiringRow> rows;
  rows.reserve(items.size());
  for (ExpiringStockItem& item : items) {
    // A batch without an expiry date passes an empty text on to the subtitle.
    const std::string expiry = item.stockEntry.expiryDate ? dates.formatDate(*item.stockEntry.expiryDate, "MMM dd, yyyy") : "";
    ExpiringRow row;
    row.title = QString::fromStdString(item.product.name);
    row.subtitle = QString::fromStdString(StockAlertLists::expiringSubtitle(item, expiry));
    row.chip = ExpiryChip::of(item.daysUntilExpiry);
    // Moved last, because the title and the subtitle above still read from the item's product.
    row.product = std::move(item.product);
    rows.push_back(std::move(row));
  }
  static_cast<ExpiringRowModel*>(model())->setRows(std::move(rows));
}

int ExpiringStockList::rowCountShown() const { return model()->rowCount(); }

QString ExpiringStockList::rowText(int row) const {
  // Rows out of range give an empty text, so callers need not know the count; otherwise the
  // model's at() would throw.
  if (row < 0 || row >= rowCountShown()) return {};
  const ExpiringRow& r = static_cast<const ExpiringRowModel*>(model())->row(row);
  return r.title + QLatin1Char('|') + r.subtitle + QLatin1Char('|') + QString::fromStdString(r.chip.text);
}

bool ExpiringStockList::rowExpired(int row) const {
  if (row < 0 || row >= rowCountShown()) return false;
  return static_cast<const ExpiringRowModel*>(model())->row(row).chip.expired;
}

void ExpiringStockList::tapRow(int row) {
  // Clicks arrive with valid rows, but the method can be called with any number, so it ignores
  // those outside the list before looking up the product.
  if (row < 0 || row >= rowCountShown()) return;
  showProductDetailDialog(this, context_, static_cast<const ExpiringRowModel*>(model())->row(row).product);
}

}  // namespace quellix::app
