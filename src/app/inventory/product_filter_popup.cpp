/*
 * Shows a popup with a search field over a product list that loads page by page, and reports the
 * chosen product through a callback. The model pulls pages from a fetch function and puts an "All
 * Products" row in front, so list row n is product n - 1. Typing restarts a short timer, and its
 * timeout passes the text to the model, which starts again from the first page. Keyboard focus
 * stays in the search field, whose event filter sends the movement keys to the list. Clicks,
 * activation and Enter all end in choose, which reports and closes.
 */
#include "app/inventory/product_filter_popup.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "app/kit/qt_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

namespace {

// A pause in typing this long applies the search; typing itself is never held up by a query.
constexpr int kTypingPauseMs = 120;

}  // namespace

// Reads the first page at once, so the list has content before it is first shown.
ProductPageModel::ProductPageModel(Fetch fetch, QObject* parent)
    : QAbstractListModel(parent), fetch_(std::move(fetch)) {
  products_ = readPage();
}

// Fetches the next page and advances the counter. The page size is learned from the first page
// that is not empty, and a shorter page marks the end. With 12 products in all, 12 becomes the
// size and the list is not yet complete; the following empty page ends it. With a size of 50, a
// page of 30 ends it directly.
std::vector<Product> ProductPageModel::readPage() {
  std::vector<Product> page = fetch_(nextPage_++, search_);
  if (pageSize_ == 0 && !page.empty()) pageSize_ = page.size();
  if (page.empty() || page.size() < pageSize_) complete_ = true;
  return page;
}

void ProductPageModel::setSearch(const QString& search) {
  const QString trimmed = search.trimmed();
  std::optional<std::string> next = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed.toStdString());
  // An unchanged search is skipped once a page has been read, which keeps the loaded pages and
  // scroll position. Blank text and no search are the same thing here.
  if (next == search_ && nextPage_ > 1) return;
  beginResetModel();
  search_ = std::move(next);
  // Counter and end mark are reset before readPage, which uses both. The learned page size is
  // kept, since it does not depend on the search.
  nextPage_ = 1;
  complete_ = false;
  products_ = readPage();
  endResetModel();
}

// Row 0 and rows past the end give no product; for choose, that means no filter.
std::optional<Product> ProductPageModel::productAt(int row) const {
  if (row <= 0 || static_cast<size_t>(row) > products_.size()) return std::nullopt;
  return products_[static_cast<size_t>(row - 1)];
}

int ProductPageModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(products_.size()) + 1;
}

QVariant ProductPageModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  if (index.row() == 0) return QStringLiteral("All Products");
  const size_t at = static_cast<size_t>(index.row() - 1);
  return at < products_.size() ? qtText(products_[at].name) : QVariant();
}

// Views ask this when they near the end of the loaded rows and then call fetchMore.
bool ProductPageModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !complete_; }

void ProductPageModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || complete_) return;
  std::vector<Product> page = readPage();
  // An empty page leaves before beginInsertRows, which must not be called with an empty range;
  // readPage has already marked the end.
  if (page.empty()) return;
  // One is added for the "All Products" row: with 50 products loaded, a page of 50 becomes rows 51
  // to 100.
  const int first = static_cast<int>(products_.size()) + 1;
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.size()) - 1);
  products_.insert(products_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
  endInsertRows();
}

ProductFilterPopup::ProductFilterPopup(const ThemeData& theme, const AppLocalizations& l10n,
                                       ProductPageModel::Fetch fetch, QWidget* parent)
    : QFrame(parent, Qt::Popup), model_(new ProductPageModel(std::move(fetch), this)) {
  setObjectName(QStringLiteral("productFilterPopup"));
  // Closing destroys the popup, so a caller must not keep using its pointer after a choice or a
  // click outside.
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::StyledPanel);
  setWidgetStyleSheet(
      this, QStringLiteral("QFrame#productFilterPopup { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(ThemeStyle::cssColor(theme.colors.surface),
                     ThemeStyle::cssColor(theme.colors.outline.value_or(theme.colors.onSurfaceVariant))));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);
  search_ = new QLineEdit;
  search_->setObjectName(QStringLiteral("productFilterSearch"));
  search_->setPlaceholderText(qtText(l10n.searchProductsHint()));
  search_->setClearButtonEnabled(true);
  search_->installEventFilter(this);
  column->addWidget(search_);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("productFilterList"));
  list_->setModel(model_);
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setCurrentIndex(model_->index(0));
  column->addWidget(list_);
  typing_.setSingleShot(true);
  typing_.setInterval(kTypingPauseMs);
  connect(&typing_, &QTimer::timeout, this, [this] {
    model_->setSearch(search_->text());
    // The model reset cleared the current index, so it is put back on the first row for the arrow
    // keys to start from.
    list_->setCurrentIndex(model_->index(0));
  });
  // Each edit restarts the single-shot timer, so a query runs only after a pause. textEdited
  // ignores text set by code.
  connect(search_, &QLineEdit::textEdited, this, [this] { typing_.start(); });
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
  resize(320, 420);
}

void ProductFilterPopup::openBelow(QWidget* anchor) {
  // Lines up the right edges: for an anchor 200 wide and a popup 320 wide, x is -120 from the
  // anchor's left edge, directly below it.
  move(anchor->mapToGlobal(QPoint(anchor->width() - width(), anchor->height())));
  show();
  search_->setFocus();
}

bool ProductFilterPopup::eventFilter(QObject* watched, QEvent* event) {
  // Up, down and Enter in the search field move through and choose from the list.
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
      // The list handles the key while the focus stays in the field; returning true keeps the
      // field from handling it as well.
      QCoreApplication::sendEvent(list_, event);
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter within the typing pause applies the search right away, otherwise the choice would
      // come from the results of the previous text.
      if (typing_.isActive()) {
        typing_.stop();
        model_->setSearch(search_->text());
        list_->setCurrentIndex(model_->index(0));
      }
      const int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
      // With a search typed, Enter takes the first product found rather than "All Products".
      choose(row == 0 && !search_->text().trimmed().isEmpty() && model_->rowCount() > 1 ? 1 : row);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

// The product is copied out before the callback and the close. Row 0 reports an empty value,
// meaning all products.
void ProductFilterPopup::choose(int row) {
  const std::optional<Product> product = model_->productAt(row);
  if (onChosen) onChosen(product);
  close();
}

}  // namespace quellix::app
