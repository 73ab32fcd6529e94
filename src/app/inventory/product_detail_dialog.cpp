/*
 * Builds a modal card for one product and keeps its batch list in step with the stock entries held
 * in the state container. The constructor builds the loading, error and content faces up front,
 * subscribes to the entries, and calls showEntries, which picks the face and fills it. showEntries
 * turns entries into ready-made text rows, hands them to the list model, and the delegate paints
 * them from there. Buttons only emit signals; showProductDetailDialog connects these to the
 * overlay and the router. The faces have to exist before the first showEntries, because it writes
 * into their labels and list.
 */
#include "app/inventory/product_detail_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <any>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_dialog.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/quell_error_state.h"
#include "app/kit/quell_loading_state.h"
#include "app/kit/ui_constants.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/inventory/inventory_providers.h"
#include "core/navigation/app_router.h"
#include "core/screens/inventory/product_detail_figures.h"
#include "core/state/runtime_providers.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

// The core layer hands out std::string, the widgets take QString; UTF-8 is assumed in the
// conversion.
QString detailText(const std::string& text) { return QString::fromStdString(text); }

// Builds a label in a theme style. A pixelSize of 0 keeps the size of the style, a positive one
// replaces it on a local copy, so the theme itself stays unchanged. Plain text format makes a
// product name containing markup appear literally instead of being rendered.
QLabel* detailLabel(const QString& text, const TextStyle& style, int pixelSize, int weight, Argb colour) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  TextStyle sized = style;
  if (pixelSize > 0) sized.size = pixelSize;
  applyKitText(label, sized, weight, colour);
  return label;
}

// The secondary colour for a tertiary role the theme may leave empty.
Argb tertiaryOr(const ThemeData& theme) {
  // A colour value of 0 counts as not set here.
  return theme.colors.tertiary != 0 ? theme.colors.tertiary : theme.colors.onSurfaceVariant;
}

// One batch as finished text. Formatting happens once in showEntries, so painting needs neither
// the formatters nor the clock.
struct DetailBatchRow {
  QString title;
  QString dateLine;
  bool marked = false;
  QString quantity;
};

// Flat list model over the prepared rows. The display role carries just the title; the delegate
// gets the other fields through row().
class DetailBatchModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces the whole list inside a model reset, so attached views drop their old indexes instead
  // of asking for rows that are gone.
  void setRows(std::vector<DetailBatchRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  // Uses at(), so an index outside the rows throws; callers check the index first or take it from
  // the view.
  const DetailBatchRow& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  int rowCount(const QModelIndex& parent = {}) const override {
    // A valid parent means a child level, which a flat list does not have, hence 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return row(index.row()).title;
  }

 private:
  std::vector<DetailBatchRow> rows_;
};

// A batch: the inventory mark in a tinted square, its name over its date line, and what it
// still holds over "Qty Available".
class DetailBatchDelegate : public QStyledItemDelegate {
 public:
  // The card is 56 high and the row step 64: sizeHint reserves the step while paint fills the card
  // height, which leaves a gap of 8 below each card. showEntries uses the same step to compute the
  // list height, so both have to change together.
  static constexpr int kRowHeight = 56;
  static constexpr int kStep = kRowHeight + 8;

  DetailBatchDelegate(const ThemeData& theme, const DetailBatchModel& model, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), model_(model) {}

  // No width of its own: the list lays each row across its whole width.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, kStep};
  }

  // Paints from the model's row rather than through item roles, working from the outside in: card,
  // mark, quantity column at the right, then title and date in the width that remains. save and
  // restore keep pen, brush and font from leaking into the next row.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!index.isValid()) return;
    const DetailBatchRow& row = model_.row(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 pixel border on whole pixels; without it antialiasing
    // would spread the line over two and blur it.
    const QRectF box = QRectF(option.rect.left(), option.rect.top(), option.rect.width(), kRowHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(ThemeStyle::color(withOpacity(theme_.divider, 0.2)), 1));
    painter->setBrush(ThemeStyle::color(theme_.colors.surface));
    painter->drawRoundedRect(box, 10, 10);

    const QRect inner = box.toRect().adjusted(12, 8, -12, -8);
    // The mark is 32 square, so 16 above the centre puts it in the vertical middle; the 16 pixel
    // icon is offset by 8 for the same reason.
    const QRect mark(inner.left(), inner.center().y() - 16, 32, 32);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ThemeStyle::color(withOpacity(theme_.colors.onSurfaceVariant, 0.1)));
    painter->drawRoundedRect(mark, 8, 8);
    painter->drawPixmap(mark.center().x() - 8, mark.center().y() - 8,
                        appIconPixmap(QStringLiteral("package"), ThemeStyle::color(theme_.colors.onSurfaceVariant), 16));

    QFont bold = ThemeStyle::font(theme_.textTheme.bodyMedium);
    bold.setPixelSize(14);
    bold.setWeight(QFont::Bold);
    QFont small = ThemeStyle::font(theme_.textTheme.bodySmall);
    small.setPixelSize(12);
    QFont tiny = small;
    tiny.setPixelSize(8);

    // The column is as wide as the quantity text but at least 70, since the caption beneath shares
    // it: a quantity measuring 20 still gets 70, one measuring 95 gets 95.
    const int quantityWidth = std::max(QFontMetrics(bold).horizontalAdvance(row.quantity), 70);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the true edge
    // before the width is subtracted.
    const QRect right(inner.right() + 1 - quantityWidth, inner.top(), quantityWidth, inner.height());
    painter->setFont(bold);
    painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
    // Bottom aligned in the upper part, with the caption top aligned in the lower part, so the two
    // lines meet near the middle whatever the font heights are.
    painter->drawText(right.adjusted(0, 0, 0, -right.height() / 2 + 2), Qt::AlignRight | Qt::AlignBottom, row.quantity);
    painter->setFont(tiny);
    painter->setPen(ThemeStyle::color(tertiaryOr(theme_)));
    painter->drawText(right.adjusted(0, right.height() / 2 + 2, 0, 0), Qt::AlignRight | Qt::AlignTop,
                      QStringLiteral("Qty Available"));

    const int left = mark.right() + 1 + 12;
    // Title and date get what lies between the mark and the quantity column, with 12 of space on
    // both sides. The lower bound of 0 keeps a very narrow row from producing a negative width.
    const int width = std::max(0, right.left() - 12 - left);
    QFont title = bold;
    title.setWeight(QFont::DemiBold);
    painter->setFont(title);
    painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
    // Elided to the measured width in the same font it is drawn with, so a long batch number ends
    // in an ellipsis rather than running into the quantity.
    painter->drawText(QRect(left, inner.top(), width, inner.height() / 2), Qt::AlignLeft | Qt::AlignBottom,
                      QFontMetrics(title).elidedText(row.title, Qt::ElideRight, width));
    painter->setFont(small);
    painter->setPen(ThemeStyle::color(row.marked ? theme_.colors.error : theme_.colors.onSurfaceVariant));
    painter->drawText(QRect(left, inner.top() + inner.height() / 2 + 2, width, inner.height() / 2), Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(small).elidedText(row.dateLine, Qt::ElideRight, width));
    painter->restore();
  }

 private:
  ThemeData theme_;
  // Held by reference and read at paint time, so the model has to be alive whenever the list
  // paints. The theme above is a copy of its own.
  const DetailBatchModel& model_;
};

}  // namespace

// Takes the product by value and keeps it, so name, stock and prices stay as passed in; only the
// stock entries are followed.
ProductDetailDialog::ProductDetailDialog(const ScreenContext& context, Product product, QWidget* parent)
    : QFrame(parent), context_(context), product_(std::move(product)) {
  const ThemeData& theme = *context.theme;
  setObjectName(QStringLiteral("productDetailDialog"));
  setMaximumWidth(450);
  setWidgetStyleSheet(
      this,
      QStringLiteral("#productDetailDialog { background: %1; border-radius: 12px; border: 1px solid %2; }")
          .arg(ThemeStyle::cssColor(theme.scaffoldBackground), ThemeStyle::cssColor(withOpacity(theme.divider, 0.10))));
  faces_ = new QStackedLayout(this);

  loadingFace_ = new QWidget;
  auto* loadingLayout = new QVBoxLayout(loadingFace_);
  loadingLayout->setContentsMargins(40, 40, 40, 40);
  loadingLayout->addWidget(new QuellLoadingState(theme, QStringLiteral("Loading details...")));
  // buildError and buildContent also set the label and list pointers that showEntries writes to,
  // so both run before the subscription below.
  errorFace_ = buildError();
  contentFace_ = buildContent();
  faces_->addWidget(loadingFace_);
  faces_->addWidget(errorFace_);
  faces_->addWidget(contentFace_);

  const auto family = productStockEntriesProvider(product_.id);
  // The callback ignores the value it is given and lets showEntries read the container again, so
  // updates and the first display share one path. The subscription is held in a member because the
  // callback captures this dialog.
  entries_ = context.container->listen(family, [this](const AsyncValue<std::vector<StockEntry>>&) { showEntries(); });
  // The first face is chosen here from whatever state the entries are in now, without waiting for
  // a change.
  showEntries();
}

// The message starts out empty. The label belongs to the error state widget, and errorMessage_ is
// just a pointer to it that showEntries fills on failure.
QWidget* ProductDetailDialog::buildError() {
  const ThemeData& theme = *context_.theme;
  auto* face = new QWidget;
  auto* layout = new QVBoxLayout(face);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(12);
  auto* icon = new QLabel;
  icon->setPixmap(appIconPixmap(QStringLiteral("circle-alert"), ThemeStyle::color(theme.colors.error), 48));
  icon->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon);
  auto* state = new QuellErrorState(theme, {});
  errorMessage_ = state->messageLabel();
  errorMessage_->setTextFormat(Qt::PlainText);
  layout->addWidget(state);
  auto* close = new CustomButton(theme, QStringLiteral("Close"),
                                 {.onPressed = [this] { emit closeRequested(); }, .type = ButtonType::secondary});
  close->setObjectName(QStringLiteral("detailErrorClose"));
  layout->addWidget(close, 0, Qt::AlignCenter);
  return face;
}

// Builds one caption over value column. The value label is created empty and handed back through
// the reference, so that showEntries can fill it later.
QWidget* ProductDetailDialog::buildStat(const QString& label, QLabel*& value) {
  const ThemeData& theme = *context_.theme;
  auto* stat = new QWidget;
  auto* column = new QVBoxLayout(stat);
  column->setContentsMargins(4, 0, 4, 0);
  column->setSpacing(4);
  auto* caption = detailLabel(label.toUpper(), theme.textTheme.labelSmall, 9, 600, theme.colors.onSurfaceVariant);
  caption->setAlignment(Qt::AlignCenter);
  value = detailLabel({}, theme.textTheme.titleMedium, 16, 700, theme.colors.onSurface);
  value->setAlignment(Qt::AlignCenter);
  value->setMinimumWidth(0);
  column->addWidget(caption);
  column->addWidget(value);
  return stat;
}

// Lays out header, figures and batch area once. Name and SKU get their text here because the
// product does not change; the figures and batches stay empty until showEntries runs.
QWidget* ProductDetailDialog::buildContent() {
  const ThemeData& theme = *context_.theme;
  auto* face = new QWidget;
  auto* layout = new QVBoxLayout(face);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(20, 16, 12, 12);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(2);
  name_ = detailLabel(detailText(product_.name), theme.textTheme.headlineSmall, 0, 700, theme.colors.onSurface);
  QFont nameFont = name_->font();
  nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
  name_->setFont(nameFont);
  name_->setWordWrap(true);
  auto* sku = detailLabel(QStringLiteral("SKU: ") + detailText(product_.sku), theme.textTheme.bodySmall, 0, 400,
                          theme.colors.onSurfaceVariant);
  QFont skuFont = sku->font();
  skuFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
  sku->setFont(skuFont);
  titles->addWidget(name_);
  titles->addWidget(sku);
  // The stretch of 1 gives spare width to the titles, which pushes the two buttons to the right
  // edge and lets a long name wrap.
  header->addLayout(titles, 1);
  edit_ = new QToolButton;
  edit_->setObjectName(QStringLiteral("detailEdit"));
  edit_->setIcon(QIcon(UIConstants::editIcon()));
  edit_->setIconSize({20, 20});
  edit_->setAutoRaise(true);
  edit_->setToolTip(QStringLiteral("Edit"));
  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("detailClose"));
  close_->setIcon(appIcon(QStringLiteral("x"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  close_->setIconSize({20, 20});
  close_->setAutoRaise(true);
  close_->setToolTip(QStringLiteral("Close"));
  header->addWidget(edit_, 0, Qt::AlignTop);
  header->addWidget(close_, 0, Qt::AlignTop);
  // Both clicks are passed on as signals; the dialog itself does not navigate or close.
  connect(edit_, &QToolButton::clicked, this, &ProductDetailDialog::editRequested);
  connect(close_, &QToolButton::clicked, this, &ProductDetailDialog::closeRequested);
  layout->addLayout(header);

  auto* divider = new QFrame;
  divider->setFixedHeight(1);
  setWidgetStyleSheet(divider,
                      QStringLiteral("background: %1; border: none;").arg(ThemeStyle::cssColor(theme.divider)));
  layout->addWidget(divider);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(20, 20, 20, 20);
  body->setSpacing(0);
  auto* panel = new QFrame;
  panel->setObjectName(QStringLiteral("detailStats"));
  // The highest surface colour is optional in the theme, so the plain container colour stands in
  // when it is absent.
  const Argb panelColour = theme.colors.surfaceContainerHighest.value_or(theme.colors.surfaceContainer);
  setWidgetStyleSheet(panel, QStringLiteral("#detailStats { background: %1; border-radius: 12px; border: none; }")
                                 .arg(ThemeStyle::cssColor(withOpacity(panelColour, 0.3))));
  auto* stats = new QHBoxLayout(panel);
  stats->setContentsMargins(8, 16, 8, 16);
  auto separator = [&theme] {
    auto* line = new QFrame;
    line->setFixedWidth(1);
    setWidgetStyleSheet(line, QStringLiteral("background: %1; border: none;").arg(ThemeStyle::cssColor(theme.divider)));
    return line;
  };
  stats->addWidget(buildStat(QStringLiteral("Stock"), stock_), 1);
  stats->addWidget(separator());
  stats->addWidget(buildStat(QStringLiteral("Selling"), selling_), 1);
  stats->addWidget(separator());
  stats->addWidget(buildStat(QStringLiteral("Latest Cost"), latestCost_), 1);
  // The names can be set only now, since buildStat has just assigned these three pointers.
  stock_->setObjectName(QStringLiteral("detailStock"));
  selling_->setObjectName(QStringLiteral("detailSelling"));
  latestCost_->setObjectName(QStringLiteral("detailLatestCost"));
  body->addWidget(panel);
  body->addSpacing(24);
  auto* heading = detailLabel(QStringLiteral("STOCK BREAKDOWN"), theme.textTheme.labelMedium, 12, 700,
                              theme.colors.onSurfaceVariant);
  QFont headingFont = heading->font();
  headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
  heading->setFont(headingFont);
  body->addWidget(heading);
  body->addSpacing(12);

  // setModel does not take ownership, so the dialog is made the model's parent.
  auto* model = new DetailBatchModel(this);
  batches_ = new QListView;
  batches_->setObjectName(QStringLiteral("detailBatches"));
  batches_->setModel(model);
  batches_->setItemDelegate(new DetailBatchDelegate(theme, *model, batches_));
  // Holds because sizeHint gives the same step for each row; it lets the view measure one row
  // instead of all. A delegate with varying heights would need this off.
  batches_->setUniformItemSizes(true);
  batches_->setFrameShape(QFrame::NoFrame);
  batches_->setSelectionMode(QAbstractItemView::NoSelection);
  batches_->setFocusPolicy(Qt::NoFocus);
  batches_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  batches_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(batches_, QStringLiteral("QListView { background: transparent; border: none; }"));
  body->addWidget(batches_);

  // Shown in place of the list when no batch is left; showEntries makes exactly one of the two
  // visible.
  emptyNote_ = new QWidget;
  emptyNote_->setObjectName(QStringLiteral("detailNoBatches"));
  auto* empty = new QVBoxLayout(emptyNote_);
  empty->setContentsMargins(0, 16, 0, 16);
  auto* emptyIcon = new QLabel;
  emptyIcon->setPixmap(appIconPixmap(QStringLiteral("package"), ThemeStyle::color(withOpacity(tertiaryOr(theme), 0.3)), 32));
  emptyIcon->setAlignment(Qt::AlignCenter);
  auto* emptyText = detailLabel(QStringLiteral("No active stock batches found"), theme.textTheme.bodyMedium, 0, 400,
                                theme.colors.onSurfaceVariant);
  emptyText->setAlignment(Qt::AlignCenter);
  empty->addWidget(emptyIcon);
  empty->addWidget(emptyText);
  body->addWidget(emptyNote_);
  // The list has a fixed height, so the stretch takes up leftover space and keeps the content at
  // the top.
  body->addStretch(1);
  layout->addLayout(body, 1);
  return face;
}

// Chooses the face from the state of the entries and, with data at hand, rebuilds all figures and
// rows. It can run repeatedly: on each change of the entries and again when the window height
// changes.
void ProductDetailDialog::showEntries() {
  const ThemeData& theme = *context_.theme;
  const AsyncValue<std::vector<StockEntry>>& value = context_.container->read(productStockEntriesProvider(product_.id));
  const std::vector<StockEntry>* entries = value.valueOrNull();
  // Checked before the null test: a failure without data would otherwise look like loading, and a
  // failure that still carries older entries shows the error too.
  if (value.hasError()) {
    face_ = Face::error;
    errorMessage_->setText(QString::fromStdString(value.errorMessage()));
    faces_->setCurrentWidget(errorFace_);
    return;
  }
  // Neither an error nor data yet. An empty list is data and goes on to the content face with its
  // note.
  if (entries == nullptr) {
    face_ = Face::loading;
    faces_->setCurrentWidget(loadingFace_);
    return;
  }
  const OrgMoneyFormatters& money = *context_.container->read(orgMoneyFormattersProvider);
  const OrgDateFormatters& dates = *context_.container->read(orgDateFormattersProvider);
  const DateTime now = context_.container->read(clockProvider)->now();

  // Stock comes from the product as opened, not from a sum of the entries, so it can differ from
  // the batch rows after a live change.
  stock_->setText(detailText(ProductDetailFigures::quantityText(product_.currentStock, product_.unit)));
  // The style is applied again on each run because the colour depends on the figures: the error
  // colour for low stock, primary otherwise.
  applyKitText(stock_, theme.textTheme.titleMedium, 700,
               ProductDetailFigures::isStockLow(product_) ? theme.colors.error : theme.colors.primary);
  selling_->setText(detailText(money.format(product_.sellingPrice)));
  applyKitText(selling_, theme.textTheme.titleMedium, 700, theme.colors.primary);
  latestCost_->setText(detailText(money.format(ProductDetailFigures::latestCost(product_, *entries))));
  applyKitText(latestCost_, theme.textTheme.titleMedium, 700, theme.colors.onSurfaceVariant);

  std::vector<DetailBatchRow> rows;
  for (const StockEntry& batch : ProductDetailFigures::batches(*entries)) {
    DetailBatchRow row;
    row.title = batch.batchNumber ? detailText(*batch.batchNumber) : QStringLiteral("Standard Inventory");
    // An expiry date takes precedence over the date of receipt, and only a batch with one can be
    // marked. A batch without a number or expiry reads "Standard Inventory" over "Received: " and
    // its date.
    if (batch.expiryDate) {
      row.dateLine = QStringLiteral("Exp: ") + detailText(dates.formatDate(*batch.expiryDate, "MMM dd, yyyy"));
      row.marked = ProductDetailFigures::isBatchMarked(product_, *batch.expiryDate, now);
    } else {
      row.dateLine = QStringLiteral("Received: ") + detailText(dates.formatDate(batch.date, "MMM dd, yyyy"));
    }
    row.quantity = detailText(ProductDetailFigures::quantityText(batch.remainingQuantity, product_.unit));
    rows.push_back(std::move(row));
  }
  // Counted before the rows are moved into the model, after which the vector can no longer be
  // relied on.
  const int count = static_cast<int>(rows.size());
  // The unchecked cast relies on buildContent having installed a DetailBatchModel; a proxy model
  // in between would break it, here and in batchRowText.
  static_cast<DetailBatchModel*>(batches_->model())->setRows(std::move(rows));
  // The list shows every batch up to what the window allows; beyond that it scrolls.
  const int room = std::max(3 * DetailBatchDelegate::kStep, windowHeight_ * 8 / 10 - 260);
  // At a window height of 800 the room is 640 - 260 = 380: two batches take 128, ten would need
  // 640 and scroll within 380. At 500 the formula gives 140, so the minimum of three rows, 192,
  // applies.
  batches_->setFixedHeight(std::min(count * DetailBatchDelegate::kStep, room));
  batches_->setVisible(count > 0);
  emptyNote_->setVisible(count == 0);
  face_ = Face::content;
  faces_->setCurrentWidget(contentFace_);
  // Tells the surrounding layout that the preferred size may have changed with the list height.
  updateGeometry();
}

// Caps the dialog in whole pixels, 800 giving 640, and stores the height for the list. Only the
// content face needs refreshing; from the other faces, the stored height is used once the entries
// arrive.
void ProductDetailDialog::fitWindowHeight(int height) {
  windowHeight_ = height;
  setMaximumHeight(height * 8 / 10);
  if (face_ == Face::content) showEntries();
}

QString ProductDetailDialog::batchRowText(int row) const {
  const auto* model = static_cast<const DetailBatchModel*>(batches_->model());
  // The range check comes first because row() throws outside the rows; such an index gives an
  // empty string.
  if (row < 0 || row >= model->rowCount()) return {};
  const DetailBatchRow& r = model->row(row);
  QString text = r.title + QLatin1Char('|') + r.dateLine + QLatin1Char('|') + r.quantity;
  if (r.marked) text += QStringLiteral("|marked");
  return text;
}

// Creates the dialog without a parent, sizes it to the window and wraps it in an overlay. The
// result is null when no overlay could be made, so callers that use it have to check.
QuellDialogOverlay* showProductDetailDialog(QWidget* over, const ScreenContext& context, const Product& product) {
  auto* dialog = new ProductDetailDialog(context, product);
  if (QWidget* window = over ? over->window() : nullptr) {
    // Leaves 48 of the window width free, within 280 to 450: a window of 400 gives 352, one of 300
    // gives 280, one of 1000 gives 450. Without a window the constructor's maximum width and the
    // default height stay in force.
    dialog->setFixedWidth(std::min(450, std::max(280, window->width() - 48)));
    dialog->fitWindowHeight(window->height());
  }
  QuellDialogOverlay* overlay = QuellDialog::custom(over, dialog, {});
  if (!overlay) {
    // Without an overlay nothing else holds the parentless dialog, so it is deleted here.
    delete dialog;
    return nullptr;
  }
  // The overlay is the connection's context object, so the lambda cannot run after the overlay is
  // destroyed.
  QObject::connect(dialog, &ProductDetailDialog::closeRequested, overlay, [overlay] { overlay->finish(std::nullopt); });
  AppRouter* router = context.router;
  // Router pointer and product are captured by value: the context reference may be gone by the
  // time of the click, and the product must outlast the dialog being closed. With no router the
  // click just closes.
  QObject::connect(dialog, &ProductDetailDialog::editRequested, overlay, [overlay, router, product] {
    // Closed first: the form opens over the list, and the dialog does not come back after it.
    overlay->finish(std::nullopt);
    if (router) router->push("/inventory/edit", std::any(product));
  });
  return overlay;
}

}  // namespace quellix::app
