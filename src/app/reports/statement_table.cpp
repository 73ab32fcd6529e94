#include "app/reports/statement_table.h"

#include <QFontMetrics>
#include <QFontMetricsF>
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
// The width given to a text that never stands on one line (it holds a line break, or its font is
// taller than the row).
constexpr float kNeverOneLine = static_cast<float>(std::numeric_limits<int>::max() / 2);

// Characters whose width in a line is their own advance, whatever stands beside them, apart from
// kerning: Latin letters without combining marks, digits (also Devanagari and Bengali ones) and the
// punctuation of names and amounts. Any other character leaves its text to be laid out whole.
bool standsAlone(char16_t c) {
  if (c >= 0x20 && c <= 0x7E) return true;
  if (c >= 0xA0 && c <= 0xFF) return c != 0xAD;  // the soft hyphen may break a line
  if ((c >= 0x0966 && c <= 0x096F) || (c >= 0x09E6 && c <= 0x09EF)) return true;
  switch (c) {
    case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201C: case 0x201D:
    case 0x2026: case 0x20A8: case 0x20B9:
      return true;
    default:
      return false;
  }
}
}  // namespace

StatementTableModel::StatementTableModel(const ThemeData& theme, int columns, QObject* parent)
    : QAbstractTableModel(parent), theme_(theme), columns_(columns) {
  const QFont body = ThemeStyle::font(theme_.textTheme.bodyMedium);
  for (int i = 0; i < 4; ++i) {
    QFont font = body;
    font.setBold((i & 1) != 0);
    font.setItalic((i & 2) != 0);
    fonts_[static_cast<size_t>(i)] = font;
  }
}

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
    case Qt::FontRole:
      return font(row);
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

void StatementTable::measureRows() const {
  const std::vector<StatementRow>& rows = model_->rows();
  const int columns = model_->columnCount();
  oneLineWidths_.assign(rows.size() * static_cast<size_t>(columns), LineWidth{});
  // A line taller than the row's own height is left to the view to measure.
  std::array<std::optional<bool>, 4> lowEnough;
  for (size_t r = 0; r < rows.size(); ++r) {
    const StatementRow& row = rows[r];
    const int font = StatementTableModel::fontIndex(row);
    std::optional<bool>& low = lowEnough[static_cast<size_t>(font)];
    if (!low) low = QFontMetrics(model_->font(row)).height() + 12 <= kStatementRowHeight;
    for (int c = 0; c < columns; ++c) {
      const QString text = c < row.cells.size() ? row.cells[c] : QString();
      const bool oneLine = *low && !text.contains(QLatin1Char('\n')) && !text.contains(QChar::LineSeparator);
      oneLineWidths_[r * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
          oneLine ? oneLineWidth(text, font) : LineWidth{kNeverOneLine, 0};
    }
  }
}

// Laying out a text (shaping every character through the font) is what measuring thousands of
// names and amounts costs. A text is therefore added up from its parts: each character that
// stands alone by its advance, and each stretch of other characters (a currency symbol in
// Devanagari, a name in another script) laid out whole; both measured once per font. Kerning and
// ligatures make the laid-out line a little narrower, seldom wider: a sum carries a doubt, and a
// text it does not show fitting with that much to spare is laid out whole after all (fitsOneLine).
StatementTable::LineWidth StatementTable::oneLineWidth(const QString& text, int font) const {
  MeasuredParts& parts = parts_[static_cast<size_t>(font)];
  if (!parts.metrics) parts.metrics.emplace(model_->fontAt(font));
  float width = 0;
  bool summed = false;
  const qsizetype length = text.size();
  for (qsizetype i = 0; i < length;) {
    const char16_t c = text[i].unicode();
    if (standsAlone(c)) {
      auto found = parts.characters.constFind(c);
      if (found == parts.characters.constEnd()) {
        found = parts.characters.insert(c, static_cast<float>(parts.metrics->horizontalAdvance(QString(QChar(c)))));
      }
      width += *found;
      summed = true;
      ++i;
      continue;
    }
    qsizetype end = i + 1;
    while (end < length && !standsAlone(text[end].unicode())) ++end;
    if (i == 0 && end == length) {
      // Nothing to add up: the text is laid out as it is.
      return LineWidth{static_cast<float>(QFontMetrics(model_->fontAt(font)).horizontalAdvance(text)), 0};
    }
    const QString stretch = text.mid(i, end - i);
    auto found = parts.stretches.constFind(stretch);
    if (found == parts.stretches.constEnd()) {
      found = parts.stretches.insert(stretch, static_cast<float>(parts.metrics->horizontalAdvance(stretch)));
    }
    width += *found;
    i = end;
  }
  return LineWidth{width, summed ? 1 + width / 32 : 0};
}

bool StatementTable::fitsOneLine(int row) const {
  const int columns = model_->columnCount();
  if (oneLineWidths_.empty()) measureRows();
  for (int c = 0; c < columns; ++c) {
    LineWidth& cell = oneLineWidths_[static_cast<size_t>(row * columns + c)];
    const int room = columnWidth(c) - kCellRoom;
    if (cell.width + cell.doubt <= static_cast<float>(room)) continue;
    if (cell.doubt > 0) {
      // Too close to call from the characters' advances: the text's own line decides.
      const StatementRow& shown = model_->rows()[static_cast<size_t>(row)];
      const QString text = c < shown.cells.size() ? shown.cells[c] : QString();
      cell = LineWidth{static_cast<float>(QFontMetrics(model_->font(shown)).horizontalAdvance(text)), 0};
      if (cell.width <= static_cast<float>(room)) continue;
    }
    return false;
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
