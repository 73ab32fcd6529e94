#include "app/reports/statement_table.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <algorithm>
#include <limits>
#include <numeric>

#include "app/theme/theme_style.h"

namespace quellix::app {

namespace {
constexpr int kStatementRowHeight = 36;
// Room a cell's text needs beside it: the items' 8-pixel padding on both sides, the style's text
// margins and a few pixels to spare, so that a text measured as fitting never wraps.
constexpr int kCellRoom = 2 * 8 + 24;
}

StatementTableModel::StatementTableModel(const ThemeData& theme, int columns, QObject* parent)
    : QAbstractTableModel(parent), theme_(theme), columns_(columns) {}

void StatementTableModel::setRows(std::vector<StatementRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int StatementTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StatementTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant StatementTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const StatementRow& row = rows_[static_cast<size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return column < row.cells.size() ? row.cells[column] : QString();
    case Qt::TextAlignmentRole:
      return static_cast<int>(Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::FontRole: {
      QFont font = ThemeStyle::font(theme_.textTheme.bodyMedium);
      font.setBold(row.bold);
      font.setItalic(row.italic);
      return font;
    }
    case Qt::ForegroundRole: {
      Argb colour = row.colour.value_or(theme_.colors.onSurface);
      if (column > 0 && row.amountColour) colour = *row.amountColour;
      return ThemeStyle::color(colour);
    }
    case Qt::BackgroundRole:
      if (row.shaded) return ThemeStyle::color(theme_.colors.surfaceContainerHighest.value_or(theme_.colors.surfaceContainer));
      return {};
    default:
      return {};
  }
}

StatementTable::StatementTable(const ThemeData& theme, std::vector<int> columnWeights, QWidget* parent)
    : QTableView(parent), weights_(std::move(columnWeights)) {
  model_ = new StatementTableModel(theme, static_cast<int>(weights_.size()), this);
  setModel(model_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(kStatementRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A label longer than its column (the net result's, in a half-width block) goes onto a second
  // line of a taller row rather than losing its end.
  setTextElideMode(Qt::ElideNone);
  setWordWrap(true);
  setFrameShape(QFrame::NoFrame);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; }"
                               " QTableView::item { border-bottom: 1px solid %1; padding: 0 8px; }")
                    .arg(ThemeStyle::cssColor(withOpacity(theme.divider, 0.5))));
  fitHeight();
}

void StatementTable::setRows(std::vector<StatementRow> rows) {
  model_->setRows(std::move(rows));
  oneLineWidths_.clear();
  fittedWidths_.clear();
  fitColumns();
}

void StatementTable::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  fitColumns();
}

void StatementTable::fitHeight() {
  std::vector<int> widths;
  for (int c = 0; c < model_->columnCount(); ++c) widths.push_back(columnWidth(c));
  if (widths == fittedWidths_) return;
  fittedWidths_ = std::move(widths);
  int height = 0;
  for (int row = 0; row < model_->rowCount(); ++row) {
    // Only a text too wide for its column is laid out to learn how many lines it takes.
    const int rowHeight = fitsOneLine(row) ? kStatementRowHeight : std::max(kStatementRowHeight, sizeHintForRow(row));
    if (this->rowHeight(row) != rowHeight) setRowHeight(row, rowHeight);
    height += rowHeight;
  }
  setFixedHeight(std::max(kStatementRowHeight, height) + 2);
}

bool StatementTable::fitsOneLine(int row) const {
  const int columns = model_->columnCount();
  if (oneLineWidths_.empty()) {
    const int rows = model_->rowCount();
    oneLineWidths_.resize(static_cast<size_t>(rows * columns));
    for (int r = 0; r < rows; ++r) {
      const QFontMetrics metrics(model_->index(r, 0).data(Qt::FontRole).value<QFont>());
      // A line taller than the row's own height is left to the view to measure.
      const bool lowEnough = metrics.height() + 12 <= kStatementRowHeight;
      for (int c = 0; c < columns; ++c) {
        const QString text = model_->index(r, c).data(Qt::DisplayRole).toString();
        const bool oneLine = lowEnough && !text.contains(QLatin1Char('\n')) && !text.contains(QChar::LineSeparator);
        oneLineWidths_[static_cast<size_t>(r * columns + c)] =
            oneLine ? metrics.horizontalAdvance(text) : std::numeric_limits<int>::max() / 2;
      }
    }
  }
  for (int c = 0; c < columns; ++c) {
    if (oneLineWidths_[static_cast<size_t>(row * columns + c)] + kCellRoom > columnWidth(c)) return false;
  }
  return true;
}

void StatementTable::fitColumns() {
  const int total = std::accumulate(weights_.begin(), weights_.end(), 0);
  if (total <= 0) return;
  const int width = viewport()->width();
  int used = 0;
  for (size_t c = 0; c < weights_.size(); ++c) {
    const int w = c + 1 == weights_.size() ? width - used : width * weights_[c] / total;
    setColumnWidth(static_cast<int>(c), w);
    used += w;
  }
  // The rows' heights follow the widths their texts wrap in.
  fitHeight();
}

}  // namespace quellix::app
