#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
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

// The rows of one statement block, shown by StatementTable.
class StatementTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  StatementTableModel(const ThemeData& theme, int columns, QObject* parent = nullptr);

  void setRows(std::vector<StatementRow> rows);
  const std::vector<StatementRow>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const ThemeData& theme_;
  int columns_;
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
  // Whether every cell of the row fits on one line of its column, by a margin.
  bool fitsOneLine(int row) const;

  StatementTableModel* model_;
  std::vector<int> weights_;
  // Each cell's width on one line (rows × columns), measured once per set of rows; a row of
  // thousands of ledgers is then fitted to new column widths without laying out its texts.
  mutable std::vector<int> oneLineWidths_;
  // The column widths the rows' heights were last fitted to.
  std::vector<int> fittedWidths_;
};

}  // namespace quellix::app
