#include "app/kit/wrapping_label.h"

#include <QHash>

namespace quellix::app {

size_t qHash(const WrappingLabel::Measured& measured, size_t seed) {
  const QMargins& margins = measured.margins;
  return qHashMulti(seed, measured.text, measured.font, margins.left(), margins.top(), margins.right(),
                    margins.bottom(), measured.maximumWidth, measured.minimumSize.width(),
                    measured.minimumSize.height(), measured.frameWidth, measured.margin, measured.indent,
                    static_cast<int>(measured.direction), static_cast<int>(measured.alignment),
                    static_cast<int>(measured.format), measured.wordWrap, measured.buddy);
}

std::shared_ptr<WrappingLabel::Measures> WrappingLabel::measuresOf(const Measured& measured) {
  // A label without text shows a picture, whose size is not in the key: kept for itself alone.
  if (measured.text.isEmpty()) return std::make_shared<Measures>();
  // On the window's thread only, like the labels. Bounded: a program that has shown this many
  // different texts starts over rather than keep every one.
  static QHash<Measured, std::shared_ptr<Measures>> kept;
  constexpr qsizetype kMostKept = 8192;
  std::shared_ptr<Measures>& measures = kept[measured];
  if (!measures) {
    if (kept.size() > kMostKept) {
      kept.clear();
      return measuresOf(measured);
    }
    measures = std::make_shared<Measures>();
  }
  return measures;
}

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

WrappingLabel* WrappingLabel::unwrapped(const QString& text, QWidget* parent) {
  auto* label = new WrappingLabel(text, parent);
  label->setWordWrap(false);
  return label;
}

bool WrappingLabel::Measured::operator==(const Measured& other) const {
  return margin == other.margin && indent == other.indent && alignment == other.alignment && format == other.format &&
         wordWrap == other.wordWrap && direction == other.direction && frameWidth == other.frameWidth &&
         maximumWidth == other.maximumWidth && minimumSize == other.minimumSize && margins == other.margins &&
         buddy == other.buddy && font == other.font && text == other.text;
}

bool WrappingLabel::same() const {
  // The style sheet's font and padding are only known once the label is polished.
  ensurePolished();
  Measured now{text(),   font(),   contentsMargins(), minimumSize(), maximumWidth(), frameWidth(), margin(),
               indent(), layoutDirection(), alignment(), textFormat(), wordWrap(), buddy() != nullptr};
  if (measures_ && now == measured_) return true;
  measured_ = std::move(now);
  measures_ = measuresOf(measured_);
  return false;
}

int WrappingLabel::heightForWidth(int width) const {
  same();
  Measures& measures = *measures_;
  for (const Measures::WidthHeight& kept : measures.heights) {
    if (kept.width == width) return kept.height;
  }
  const int height = QLabel::heightForWidth(width);
  measures.heights[measures.nextHeight] = {width, height};
  measures.nextHeight = (measures.nextHeight + 1) % measures.heights.size();
  return height;
}

QSize WrappingLabel::sizeHint() const {
  same();
  if (!measures_->sizeHint.isValid()) measures_->sizeHint = QLabel::sizeHint();
  return measures_->sizeHint;
}

QSize WrappingLabel::minimumSizeHint() const {
  same();
  if (!measures_->minimumSizeHint.isValid()) measures_->minimumSizeHint = QLabel::minimumSizeHint();
  return measures_->minimumSizeHint;
}

}  // namespace quellix::app
