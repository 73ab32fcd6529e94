#include "app/kit/wrapping_label.h"

namespace quellix::app {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

bool WrappingLabel::Measured::operator==(const Measured& other) const {
  return margin == other.margin && indent == other.indent && alignment == other.alignment && format == other.format &&
         wordWrap == other.wordWrap && direction == other.direction && frameWidth == other.frameWidth &&
         maximumWidth == other.maximumWidth && minimumSize == other.minimumSize && margins == other.margins &&
         font == other.font && text == other.text;
}

bool WrappingLabel::same() const {
  // The style sheet's font and padding are only known once the label is polished.
  ensurePolished();
  Measured now{text(),       font(),     contentsMargins(), minimumSize(), maximumWidth(), frameWidth(),
               margin(),     indent(),   layoutDirection(), alignment(),   textFormat(),   wordWrap()};
  if (now == measured_) return true;
  measured_ = std::move(now);
  sizeHint_ = QSize();
  minimumSizeHint_ = QSize();
  heights_.fill({});
  return false;
}

int WrappingLabel::heightForWidth(int width) const {
  same();
  for (const WidthHeight& kept : heights_) {
    if (kept.width == width) return kept.height;
  }
  const int height = QLabel::heightForWidth(width);
  heights_[nextHeight_] = {width, height};
  nextHeight_ = (nextHeight_ + 1) % heights_.size();
  return height;
}

QSize WrappingLabel::sizeHint() const {
  if (!same() || !sizeHint_.isValid()) sizeHint_ = QLabel::sizeHint();
  return sizeHint_;
}

QSize WrappingLabel::minimumSizeHint() const {
  if (!same() || !minimumSizeHint_.isValid()) minimumSizeHint_ = QLabel::minimumSizeHint();
  return minimumSizeHint_;
}

}  // namespace quellix::app
