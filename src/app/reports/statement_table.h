#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <array>
#include <optional>
#include <vector>

#include "app/theme/theme_data.h"

namespace quellix::app {

// One row of a statement table: its cells (the first left-aligned, the others right-aligned).
struct StatementRow {
  QStringList cells;
  bool bold = false;
  bool italic = false;
  bool shaded = false;               // header and total bands
  std::optional<Argb> colour;        // every cell's colour; the theme's text colour otherwise
  std::optional<Argb> amountColour;  // the amount cells' colour, when it differs
};

// Widths of texts on one line in one font, found without laying out most of them: a text is
// added up from its parts, each measured once (see the .cpp). The sum is the laid-out width give
// or take kerning; `doubt` is how much wider the laid-out line may be.
class OneLineWidths {
 public:
  struct Width {
    float width = 0;
    float doubt = 0;  // zero when the text was laid out whole
  };
  explicit OneLineWidths(const QFont& font);

  Width of(const QString& text);
  // The text laid out whole, as the view lays it out.
  int exact(const QString& text) const { return QFontMetrics(font_).horizontalAdvance(text); }

 private:
  float stretch(const QString& text);
  float alone(char16_t c);
  float after(int script, char16_t c);

  QFont font_;
  QFontMetricsF metrics_;
  QHash<char16_t, float> characters_;
  QHash<QString, float> stretches_;
  // A character's advance after a stretch of a script (a Devanagari currency sign before the
  // digits): the toolkit draws such characters in that script's face.
  QHash<quint32, float> afterScript_;
  QHash<int, QString> scriptProbes_;
};

// The rows of one statement block, shown by StatementTable.
class StatementTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  StatementTableModel(const ThemeData& theme, int columns, QObject* parent = nullptr);

  void setRows(std::vector<StatementRow> rows);
  const std::vector<StatementRow>& rows() const { return rows_; }
  // Which of the four fonts (plain, bold, italic, both) a row's cells take, and that font.
  static int fontIndex(const StatementRow& row) { return (row.bold ? 1 : 0) + (row.italic ? 2 : 0); }
  const QFont& fontAt(int index) const { return fonts_[static_cast<size_t>(index)]; }
  const QFont& font(const StatementRow& row) const { return fontAt(fontIndex(row)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const ThemeData& theme_;
  int columns_;
  std::array<QFont, 4> fonts_;
  std::vector<StatementRow> rows_;
};

// A statement block as a table that is as tall as its rows (the page around it scrolls), with
// columns in fixed proportions and thin lines between rows.
class StatementTable : public QTableView {
  Q_OBJECT

 public:
  StatementTable(const ThemeData& theme, std::vector<int> columnWeights, QWidget* parent = nullptr);

  StatementTableModel* statementModel() const { return model_; }
  void setRows(std::vector<StatementRow> rows);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitHeight();
  void fitColumns();
  void measureRows() const;
  // Whether every cell of the row fits on one line of its column, by a margin.
  bool fitsOneLine(int row) const;

  StatementTableModel* model_;
  std::vector<int> weights_;
  // Each cell's width on one line (rows × columns), found once per set of rows; a table of
  // thousands of ledgers is then fitted to new column widths without laying out its texts.
  mutable std::vector<OneLineWidths::Width> oneLineWidths_;
  // Per font, the widths of the parts of texts met so far.
  mutable std::array<std::optional<OneLineWidths>, 4> widths_;
  // The column widths the rows' heights were last fitted to.
  std::vector<int> fittedWidths_;
};

}  // namespace quellix::app
