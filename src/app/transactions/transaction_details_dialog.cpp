#include "app/transactions/transaction_details_dialog.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "app/transactions/transaction_dialog_parts.h"
#include "app/transactions/transaction_group_delegate.h"
#include "core/screens/transactions/transaction_details.h"
#include "core/storage/formatting_providers.h"
#include "core/storage/local_storage_service.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;
using Details = TransactionDetails;

// The invoice's lines, as the item table shows them.
class InvoiceItemsModel : public QAbstractListModel {
 public:
  InvoiceItemsModel(std::vector<Details::ItemRow> rows, QObject* parent)
      : QAbstractListModel(parent), rows_(std::move(rows)) {}
  const Details::ItemRow& item(int row) const { return rows_.at(static_cast<size_t>(row)); }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return Parts::text(item(index.row()).item);
  }

 private:
  std::vector<Details::ItemRow> rows_;
};

// The columns Item, Qty, Rate and Total share the width 3 : 1 : 2 : 2.
std::array<QRect, 4> itemColumns(const QRect& rect) {
  const int width = rect.width() - 24;
  int x = rect.left() + 12;
  std::array<QRect, 4> columns;
  const std::array<int, 4> shares = {3, 1, 2, 2};
  for (size_t i = 0; i < columns.size(); ++i) {
    const int w = width * shares[i] / 8;
    columns[i] = QRect(x, rect.top(), w - (i + 1 < columns.size() ? 8 : 0), rect.height());
    x += w;
  }
  return columns;
}

class InvoiceItemDelegate : public QStyledItemDelegate {
 public:
  InvoiceItemDelegate(const ThemeData& theme, const InvoiceItemsModel& model, QObject* parent)
      : QStyledItemDelegate(parent), theme_(theme), model_(model) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    return {1, model_.item(index.row()).taxTag ? 56 : 44};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const Details::ItemRow& row = model_.item(index.row());
    const QRect rect = option.rect;
    painter->save();
    if (index.row() > 0) {
      painter->setPen(QPen(Parts::colour(theme_.divider), 1));
      painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    }
    const auto columns = itemColumns(rect);
    const QFont body = Parts::font(theme_.textTheme.bodyMedium, 14, QFont::Normal);
    const QFont bold = Parts::font(theme_.textTheme.bodyMedium, 14, QFont::Bold);
    const QFont small = Parts::font(theme_.textTheme.bodySmall, 11, QFont::Normal);
    const QColor text = Parts::colour(theme_.colors.onSurface);
    if (row.taxTag) {
      const int h = QFontMetrics(body).height();
      const QRect top(columns[0].left(), rect.center().y() - h, columns[0].width(), h);
      Parts::paintText(painter, top, Parts::text(row.item), body, text);
      Parts::paintText(painter, top.translated(0, h + 2), Parts::text(*row.taxTag), small,
                       Parts::colour(theme_.colors.onSurfaceVariant));
    } else {
      Parts::paintText(painter, columns[0], Parts::text(row.item), body, text);
    }
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    Parts::paintText(painter, columns[1], Parts::text(row.quantity), body, text, right);
    Parts::paintText(painter, columns[2], Parts::text(row.rate), body, text, right);
    Parts::paintText(painter, columns[3], Parts::text(row.total), bold, text, right);
    painter->restore();
  }

 private:
  ThemeData theme_;
  const InvoiceItemsModel& model_;
};

}  // namespace

TransactionDetailsDialog::TransactionDetailsDialog(const ScreenContext& context, GlobalTransactionItem item,
                                                   QWidget* parent)
    : QFrame(parent), context_(context), item_(std::move(item)) {
  setObjectName(QStringLiteral("TransactionDetailsDialog"));
  const ThemeData& theme = *context_.theme;
  QVBoxLayout* column = TransactionDialogParts::frame(this, theme, 16);
  const auto dates = context_.container->read(orgDateFormattersProvider);
  const TransactionDialogParts::Header header = TransactionDialogParts::header(
      theme, TransactionGroupDelegate::categoryColour(theme, item_.category),
      TransactionGroupDelegate::categoryIcon(item_.category), Parts::text(item_.partyName), Parts::text(item_.typeLabel),
      Parts::text(item_.documentNumber + " • " + dates->formatDate(item_.date, "MMM dd, yyyy HH:mm")), 22);
  title_ = header.title;
  close_ = header.close;
  column->addWidget(header.widget);
  column->addWidget(TransactionDialogParts::divider(theme));
  buildBody(column);
}

TransactionDetailsDialog::~TransactionDetailsDialog() = default;

void TransactionDetailsDialog::buildBody(QVBoxLayout* column) {
  const ThemeData& theme = *context_.theme;
  ProviderContainer& container = *context_.container;
  Details::Record record;
  QString failure;
  try {
    record = Details::load(container.read(localStorageServiceProvider)->database(), item_);
  } catch (const std::exception& e) {
    failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
  }
  if (!failure.isEmpty() || std::holds_alternative<std::monostate>(record)) {
    state_ = Parts::label(failure.isEmpty() ? QStringLiteral("Details not found.") : failure,
                          theme.textTheme.bodyLarge, QFont::Normal, theme.colors.onSurfaceVariant);
    state_->setAlignment(Qt::AlignCenter);
    state_->setWordWrap(true);
    state_->setMinimumHeight(120);
    column->addWidget(state_, 1);
    return;
  }
  const auto money = container.read(orgMoneyFormattersProvider);
  const QColor onSurface = Parts::colour(theme.colors.onSurface);

  const auto detailRows = [&](const std::vector<Details::Line>& lines) {
    for (const Details::Line& line : lines) {
      column->addWidget(TransactionDialogParts::valueLine(theme, Parts::text(line.label), Parts::text(line.value), 140,
                                                          line.emphasised ? 18 : 16, line.emphasised, onSurface, false));
      lines_ << Parts::text(line.label + "|" + line.value);
    }
  };
  const auto noteBox = [&](const std::optional<Details::Note>& note) {
    if (!note) return;
    column->addWidget(Parts::label(Parts::text(note->heading), theme.textTheme.titleSmall, QFont::Bold,
                                   theme.colors.onSurface));
    QLabel* text = Parts::label(Parts::text(note->text), theme.textTheme.bodyMedium, QFont::Normal, theme.colors.onSurface);
    text->setWordWrap(true);
    setWidgetStyleSheet(text, QStringLiteral("background: %1; border-radius: 8px; padding: 12px;")
                                  .arg(Parts::colour(theme.colors.onSurfaceVariant, 0.08).name(QColor::HexArgb)));
    column->addWidget(text);
    lines_ << Parts::text(note->heading + "|" + note->text);
  };

  if (const auto* voucher = std::get_if<Voucher>(&record)) {
    detailRows(Details::voucherLines(*voucher, *money));
    noteBox(Details::voucherNote(*voucher));
    column->addStretch();
    return;
  }
  if (const auto* expense = std::get_if<Expense>(&record)) {
    detailRows(Details::expenseLines(*expense, *money));
    noteBox(Details::expenseNote(*expense));
    column->addStretch();
    return;
  }
  const Invoice& invoice = std::get<Invoice>(record);
  auto* head = new QWidget;
  head->setObjectName(QStringLiteral("itemsHead"));
  head->setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(head, QStringLiteral("QWidget#itemsHead { background: %1; border-radius: 6px; }")
                                .arg(Parts::colour(theme.colors.primary, 0.08).name(QColor::HexArgb)));
  head->setFixedHeight(36);
  auto* headRow = new QHBoxLayout(head);
  headRow->setContentsMargins(12, 0, 12, 0);
  headRow->setSpacing(8);
  const std::array<std::pair<const char*, int>, 4> titles = {{{"Item", 3}, {"Qty", 1}, {"Rate", 2}, {"Total", 2}}};
  for (size_t i = 0; i < titles.size(); ++i) {
    QLabel* title = Parts::label(QString::fromLatin1(titles[i].first), theme.textTheme.labelLarge, QFont::Bold,
                                 theme.colors.onSurface);
    title->setAlignment((i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    headRow->addWidget(title, titles[i].second);
  }
  column->addWidget(head);
  auto* model = new InvoiceItemsModel(Details::itemRows(invoice, *money), this);
  items_ = model;
  auto* list = new QListView;
  list->setObjectName(QStringLiteral("invoiceItems"));
  list->setModel(model);
  list->setItemDelegate(new InvoiceItemDelegate(theme, *model, list));
  list->setFrameShape(QFrame::NoFrame);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  setWidgetStyleSheet(list, QStringLiteral("QListView { background: transparent; border: none; }"));
  column->addWidget(list, 1);
  column->addWidget(TransactionDialogParts::divider(theme));

  const std::vector<Details::Line> totals = Details::totals(invoice, *money);
  for (size_t i = 0; i < totals.size(); ++i) {
    const Details::Line& line = totals[i];
    if (i + 1 == totals.size()) column->addWidget(TransactionDialogParts::divider(theme, 1));
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(16);
    layout->addStretch();
    QLabel* label = Parts::label(Parts::text(line.label), theme.textTheme.bodyMedium,
                                 line.emphasised ? QFont::Bold : QFont::Normal,
                                 line.emphasised ? theme.colors.onSurface
                                                 : theme.colors.outline.value_or(theme.colors.onSurfaceVariant));
    QLabel* value = Parts::label(Parts::text(line.value), theme.textTheme.bodyMedium,
                                 line.emphasised ? QFont::Bold : QFont::DemiBold, theme.colors.onSurface);
    for (QLabel* shown : {label, value}) {
      QFont font = shown->font();
      font.setPixelSize(line.emphasised ? 18 : 14);
      shown->setFont(font);
      shown->setFixedWidth(120);
      shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      layout->addWidget(shown);
    }
    column->addWidget(row);
    lines_ << Parts::text(line.label + "|" + line.value);
  }
}

QuellDialogOverlay* TransactionDetailsDialog::open(QWidget* context, const ScreenContext& screen,
                                                   const GlobalTransactionItem& item) {
  auto* dialog = new TransactionDetailsDialog(screen, item);
  return TransactionDialogParts::present(context, dialog, 600, 700, dialog->closeButton());
}

}  // namespace quellix::app
