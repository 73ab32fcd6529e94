/*
 * Collects rows of text and lines for a fixed width and paints them later, on one long page or
 * over several. Each public method that adds a row works out its height and hands add() a closure
 * that draws it; height_ grows with every row, so the total is known before paint() runs the
 * closures in order. Measuring and drawing both take their flags from textFlags(), so they wrap
 * text by the same rules. The device is held by reference and must outlive the layout.
 */
#include "app/receipts/receipt_layout.h"

#include <algorithm>
#include <numeric>

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace quellix {

namespace {

int alignmentFlags(ReceiptLayout::Align align) {
  switch (align) {
    case ReceiptLayout::Align::centre:
      return Qt::AlignHCenter;
    case ReceiptLayout::Align::right:
      return Qt::AlignRight;
    case ReceiptLayout::Align::left:
      break;
  }
  return Qt::AlignLeft;
}

// No slanted face is loaded: italics are the regular face sheared.
constexpr double kItalicShear = -0.2;

}  // namespace

ReceiptLayout::ReceiptLayout(const QPaintDevice& device, double width) : device_(device), width_(width) {}

// Lines break between words; a word wider than its column (a long code, a name without spaces)
// breaks where it must.
int ReceiptLayout::textFlags(const Cell& cell, const QFontMetricsF& metrics, double width) {
  int flags = alignmentFlags(cell.align) | Qt::AlignTop;
  // Without wrapping, the text keeps its one line and may run beyond the box instead of being cut
  // off.
  if (!cell.wrap) return flags | Qt::TextDontClip;
  if (metrics.horizontalAdvance(cell.text) <= width) return flags | Qt::TextWordWrap;
  const QStringList words = cell.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const bool wordsFit = std::all_of(words.begin(), words.end(),
                                    [&](const QString& word) { return metrics.horizontalAdvance(word) <= width; });
  return flags | (wordsFit ? Qt::TextWordWrap : Qt::TextWrapAnywhere);
}

const QFontMetricsF& ReceiptLayout::metricsOf(const QFont& font) const {
  // A receipt uses a handful of fonts; looking each one up again for every cell is most of the
  // measuring pass.
  for (const auto& [known, metrics] : metrics_)
    if (known == font) return metrics;
  // The const_cast is there because QFontMetricsF takes a pointer to a non-const device. A deque
  // leaves its earlier elements in place as it grows at the end, so references handed out before
  // stay valid.
  metrics_.emplace_back(font, QFontMetricsF(font, const_cast<QPaintDevice*>(&device_)));
  return metrics_.back().second;
}

double ReceiptLayout::measure(const Cell& cell, double width) const {
  // An empty cell has no height here and is skipped by drawCell(), so it leaves no gap in a stack.
  if (cell.text.isEmpty()) return 0;
  const QFontMetricsF& metrics = metricsOf(cell.font);
  // Most cells are one short line: no need to lay them out to know their height.
  if (!cell.text.contains(QLatin1Char('\n')) && (!cell.wrap || metrics.horizontalAdvance(cell.text) <= width))
    return metrics.height();
  // The box is in effect endless downwards, so only its width decides the wrapping; a width below
  // 1 is raised to 1.
  const QRectF box =
      metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), textFlags(cell, metrics, width), cell.text);
  return std::max(box.height(), metrics.height());
}

ReceiptLayout::Cell ReceiptLayout::fitted(Cell cell, double width) const {
  if (cell.wrap || cell.text.isEmpty()) return cell;
  constexpr double kGutter = 4;  // between neighbouring columns
  constexpr double kSmallest = 6;
  const double advance = metricsOf(cell.font).horizontalAdvance(cell.text);
  if (advance > width - kGutter && advance > 0) {
    // For example, a 10-point text 80 wide in a column of 64 has 60 to fill and becomes 7.5
    // points.
    cell.font.setPointSizeF(std::max(kSmallest, cell.font.pointSizeF() * (width - kGutter) / advance));
  }
  return cell;
}

void ReceiptLayout::drawCell(QPainter& painter, const Cell& cell, const QRectF& box) {
  if (cell.text.isEmpty()) return;
  painter.setFont(cell.font);
  painter.setPen(cell.colour);
  const QFontMetricsF metrics(cell.font, painter.device());
  const int flags = textFlags(cell, metrics, box.width());
  if (!cell.italic) {
    painter.drawText(box, flags, cell.text);
    return;
  }
  painter.save();
  // Slant about the first line's baseline, so the text stays over its place.
  painter.translate(box.left(), box.top() + metrics.ascent());
  // A point 10 above the baseline moves 2 to the right, so the letters lean forwards.
  painter.shear(kItalicShear, 0);
  painter.drawText(QRectF(0, -metrics.ascent(), box.width(), box.height()), flags, cell.text);
  painter.restore();
}

void ReceiptLayout::add(double height, std::function<void(QPainter&, double, double)> draw) {
  height_ += height;
  rows_.push_back({height, std::move(draw)});
}

void ReceiptLayout::text(const Cell& cell) {
  if (cell.text.isEmpty()) return;
  const double w = width_;
  // The closure copies the cell and the width, because it runs in paint(), when the caller's cell
  // may be gone.
  add(measure(cell, w), [cell, w](QPainter& p, double x, double y) {
    drawCell(p, cell, QRectF(x, y, w, 1e6));
  });
}

void ReceiptLayout::pair(const Cell& label, const Cell& value, bool bottomAligned) {
  const double w = width_;
  const QFontMetricsF& labelMetrics = metricsOf(label.font);
  // The label gets at most half the row. In a width of 200, a label 60 wide leaves 134 for the
  // value; one of 150 is held to 100 and leaves 94.
  const double labelWidth = std::min(labelMetrics.horizontalAdvance(label.text), w / 2);
  // The value takes what the label leaves, wrapping a long name rather than running into it.
  const double valueWidth = w - labelWidth - 6;
  Cell right = value;
  right.align = Align::right;
  const double labelHeight = measure(label, labelWidth + 1);
  const double valueHeight = measure(right, valueWidth);
  const double h = std::max(labelHeight, valueHeight);
  add(h, [label, right, w, labelWidth, valueWidth, labelHeight, valueHeight, h, bottomAligned](QPainter& p, double x,
                                                                                                 double y) {
    // With heights of 12 and 30, bottom alignment starts the shorter cell 18 lower.
    drawCell(p, label, QRectF(x, y + (bottomAligned ? h - labelHeight : 0), labelWidth + 1, 1e6));
    drawCell(p, right, QRectF(x + w - valueWidth, y + (bottomAligned ? h - valueHeight : 0), valueWidth, 1e6));
  });
}

void ReceiptLayout::columns(const std::vector<double>& weights, const std::vector<std::vector<Cell>>& given,
                            double padding) {
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  std::vector<double> widths;
  // Weights are shares of their sum: 4, 1, 2 and 2 in a width of 180 give 80, 20, 40 and 40.
  for (double weight : weights) widths.push_back(width_ * weight / total);
  std::vector<std::vector<Cell>> cells;
  // Stacks beyond the last weight are dropped. Cells are fitted before they are measured, so the
  // heights belong to the font sizes that are drawn.
  for (size_t i = 0; i < given.size() && i < widths.size(); ++i) {
    cells.emplace_back();
    for (const Cell& cell : given[i]) cells.back().push_back(fitted(cell, widths[i]));
  }
  double h = 0;
  for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
    double stack = 0;
    for (const Cell& cell : cells[i]) stack += measure(cell, widths[i]);
    // The tallest stack sets the height of the row.
    h = std::max(h, stack);
  }
  std::vector<std::vector<double>> heights;
  for (size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
    heights.emplace_back();
    for (const Cell& cell : cells[i]) heights.back().push_back(measure(cell, widths[i]));
  }
  add(h + 2 * padding, [cells, widths, heights, padding](QPainter& p, double x, double y) {
    double left = x;
    for (size_t i = 0; i < heights.size(); ++i) {
      double top = y + padding;
      for (size_t j = 0; j < cells[i].size(); ++j) {
        drawCell(p, cells[i][j], QRectF(left, top, widths[i], 1e6));
        top += heights[i][j];
      }
      left += widths[i];
    }
  });
}

void ReceiptLayout::gap(double points) {
  add(points, [](QPainter&, double, double) {});
}

void ReceiptLayout::rule() {
  const double w = width_;
  add(16, [w](QPainter& p, double x, double y) {
    p.setPen(QPen(Qt::black, 0.5));
    p.drawLine(QPointF(x, y + 8), QPointF(x + w, y + 8));
  });
}

void ReceiptLayout::paint(QPainter& painter, double left, double top, std::optional<double> pageBottom,
                          const std::function<void()>& newPage) const {
  double y = top;
  for (const Row& row : rows_) {
    // A row taller than a whole page is painted where it starts rather than looping on new pages.
    if (pageBottom && y + row.height > *pageBottom && y > top) {
      // For instance, with the page ending at 800, a row of 30 due at 790 would reach 820, so it
      // moves whole to the next page.
      newPage();
      y = top;
    }
    row.draw(painter, left, y);
    y += row.height;
  }
}

}  // namespace quellix
