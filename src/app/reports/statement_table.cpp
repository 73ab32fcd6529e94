#include "app/reports/statement_table.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <algorithm>
#include <limits>
#include <numeric>

#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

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

// Laying out a text (shaping every character through the font) is what measuring thousands of
// names and amounts costs. A text is therefore added up from its parts, each measured once: a
// character that stands alone by its advance, and each stretch of other characters (a currency
// sign in Devanagari, a name in another script) laid out whole. A character beside a stretch may
// be drawn in that stretch's script and face (the digits after "रु"), so it counts with the larger
// of its advances alone and after that script. Kerning and ligatures make the laid-out line a
// little narrower, seldom wider: a sum carries a doubt of a pixel and a thirty-second of itself.
OneLineWidths::OneLineWidths(const QFont& font) : font_(font), metrics_(font) {}

OneLineWidths::Width OneLineWidths::of(const QString& text) {
  const qsizetype length = text.size();
  // The stretches (start, end) and the scripts they are in.
  std::vector<std::pair<qsizetype, qsizetype>> stretches;
  std::vector<int> scripts;
  for (qsizetype i = 0; i < length;) {
    if (standsAlone(text[i].unicode())) {
      ++i;
      continue;
    }
    qsizetype end = i + 1;
    while (end < length && !standsAlone(text[end].unicode())) ++end;
    int script = QChar::Script_Common;
    for (qsizetype j = i; j < end && (script == QChar::Script_Common || script == QChar::Script_Inherited); ++j) {
      char32_t ucs4 = text[j].unicode();
      if (text[j].isHighSurrogate() && j + 1 < end && text[j + 1].isLowSurrogate()) {
        ucs4 = QChar::surrogateToUcs4(text[j], text[j + 1]);
      }
      script = QChar::script(ucs4);
    }
    // Nothing to add up, or a stretch of no script of its own: the text is laid out as it is.
    if ((i == 0 && end == length) || script == QChar::Script_Common || script == QChar::Script_Inherited) {
      return Width{static_cast<float>(exact(text)), 0};
    }
    stretches.emplace_back(i, end);
    if (std::find(scripts.begin(), scripts.end(), script) == scripts.end()) {
      scripts.push_back(script);
      if (!scriptProbes_.contains(script)) scriptProbes_.insert(script, text.mid(i, end - i));
    }
    i = end;
  }
  float width = 0;
  size_t next = 0;
  for (qsizetype i = 0; i < length;) {
    if (next < stretches.size() && stretches[next].first == i) {
      width += stretch(text.mid(i, stretches[next].second - i));
      i = stretches[next++].second;
      continue;
    }
    const char16_t c = text[i++].unicode();
    float advance = alone(c);
    for (const int script : scripts) advance = std::max(advance, after(script, c));
    width += advance;
  }
  return Width{width, 1 + width / 32};
}

float OneLineWidths::stretch(const QString& text) {
  auto found = stretches_.constFind(text);
  if (found == stretches_.constEnd()) found = stretches_.insert(text, static_cast<float>(metrics_.horizontalAdvance(text)));
  return *found;
}

float OneLineWidths::alone(char16_t c) {
  auto found = characters_.constFind(c);
  if (found == characters_.constEnd()) {
    found = characters_.insert(c, static_cast<float>(metrics_.horizontalAdvance(QString(QChar(c)))));
  }
  return *found;
}

float OneLineWidths::after(int script, char16_t c) {
  const quint32 key = (static_cast<quint32>(script) << 16) | c;
  auto found = afterScript_.constFind(key);
  if (found == afterScript_.constEnd()) {
    const QString probe = scriptProbes_.value(script);
    const float advance = static_cast<float>(metrics_.horizontalAdvance(probe + QChar(c))) - stretch(probe);
    found = afterScript_.insert(key, advance);
  }
  return *found;
}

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
  setWidgetStyleSheet(this, QStringLiteral("QTableView { background: transparent; border: none; }"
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

// A text's width is found once per set of rows; only a text near its column's limit is laid out
// whole (fitsOneLine).
void StatementTable::measureRows() const {
  const std::vector<StatementRow>& rows = model_->rows();
  const int columns = model_->columnCount();
  oneLineWidths_.assign(rows.size() * static_cast<size_t>(columns), OneLineWidths::Width{});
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
      std::optional<OneLineWidths>& widths = widths_[static_cast<size_t>(font)];
      if (oneLine && !widths) widths.emplace(model_->fontAt(font));
      oneLineWidths_[r * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
          oneLine ? widths->of(text) : OneLineWidths::Width{kNeverOneLine, 0};
    }
  }
}

bool StatementTable::fitsOneLine(int row) const {
  const int columns = model_->columnCount();
  if (oneLineWidths_.empty()) measureRows();
  for (int c = 0; c < columns; ++c) {
    OneLineWidths::Width& cell = oneLineWidths_[static_cast<size_t>(row * columns + c)];
    const int room = columnWidth(c) - kCellRoom;
    if (cell.width + cell.doubt <= static_cast<float>(room)) continue;
    if (cell.doubt > 0) {
      // Too close to call from the parts' widths: the text's own line decides.
      const StatementRow& shown = model_->rows()[static_cast<size_t>(row)];
      const QString text = c < shown.cells.size() ? shown.cells[c] : QString();
      cell = OneLineWidths::Width{static_cast<float>(QFontMetrics(model_->font(shown)).horizontalAdvance(text)), 0};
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
