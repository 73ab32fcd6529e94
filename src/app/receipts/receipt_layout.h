#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace quellix {

// A receipt as a column of rows, made in two passes: the rows are measured first (so a roll's
// page can be as long as the receipt), then painted top to bottom. Units are PDF points.
class ReceiptLayout {
 public:
  // Text is measured on `device`, which must paint at 72 dots per inch, and fits `width` points.
  ReceiptLayout(const QPaintDevice& device, double width);

  enum class Align { left, centre, right };
  struct Cell {
    QString text;
    QFont font;
    QColor colour;
    Align align = Align::left;
    bool italic = false;
    // Off for headings and amounts: they keep to one line, set smaller (down to 6 points) when
    // their column is too narrow, and spill past it only below that.
    bool wrap = true;
  };

  // One line of text across the column, wrapped when it is too long.
  void text(const Cell& cell);
  // A label at the left edge and a value at the right edge; with `bottomAligned` the two share
  // their bottom edge, else their top.
  void pair(const Cell& label, const Cell& value, bool bottomAligned = false);
  // A row of cells in columns whose widths stand in `weights`, each cell a stack of lines,
  // aligned to their tops, with `padding` points above and below.
  void columns(const std::vector<double>& weights, const std::vector<std::vector<Cell>>& cells, double padding = 0);
  void gap(double points);
  // A 16-point band with a thin black line across its middle.
  void rule();

  double height() const { return height_; }
  double width() const { return width_; }

  // Paints the rows from `top`; when `pageBottom` is given, a row that does not fit below the
  // current one starts a new page through `newPage`, resuming at `top`.
  void paint(QPainter& painter, double left, double top, std::optional<double> pageBottom,
             const std::function<void()>& newPage) const;

 private:
  struct Row {
    double height;
    std::function<void(QPainter&, double x, double y)> draw;
  };
  const QFontMetricsF& metricsOf(const QFont& font) const;
  double measure(const Cell& cell, double width) const;
  Cell fitted(Cell cell, double width) const;
  static int textFlags(const Cell& cell, const QFontMetricsF& metrics, double width);
  static void drawCell(QPainter& painter, const Cell& cell, const QRectF& box);
  void add(double height, std::function<void(QPainter&, double, double)> draw);

  const QPaintDevice& device_;
  double width_;
  double height_ = 0;
  std::vector<Row> rows_;
  mutable std::deque<std::pair<QFont, QFontMetricsF>> metrics_;
};

}  // namespace quellix
