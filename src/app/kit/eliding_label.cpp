#include "app/kit/eliding_label.h"

#include <QFontMetrics>

namespace quellix::app {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
  // Elided texts are names and messages from outside; markup in them stays text.
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  refresh();
}

void ElidingLabel::setFullText(const QString& text) {
  full_ = text;
  refresh();
}

QSize ElidingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ElidingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refresh();
}

void ElidingLabel::refresh() {
  const int width = contentsRect().width();
  setText(width > 0 ? fontMetrics().elidedText(full_, Qt::ElideRight, width) : full_);
  setToolTip(text() == full_ ? QString() : full_);
}

}  // namespace quellix::app
