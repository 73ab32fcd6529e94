/*
 * Stacks a painted error mark over the failure's text, centred vertically between two equal
 * stretches. The mark is drawn once, at construction, in the theme's error colour.
 */
#include "app/kit/quell_error_state.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/kit/kit_text.h"
#include "app/theme/theme_style.h"

namespace quellix::app {
namespace {

// An exclamation mark in a circle outline, drawn rather than taken from an icon theme that may be absent.
QPixmap errorMark(const QColor& colour) {
  QPixmap pixmap(48, 48);
  // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 3.5));
  // Half the 3.5 px pen falls outside the ellipse, so the ring starts at 2.25 px and is not
  // clipped.
  painter.drawEllipse(QRectF(4, 4, 40, 40));
  // The round cap turns drawPoint() into a round 4 px dot.
  painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(24, 14), QPointF(24, 27));
  painter.drawPoint(QPointF(24, 34));
  return pixmap;
}

}  // namespace

QuellErrorState::QuellErrorState(const ThemeData& theme, const QString& message, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("errorIcon"));
  icon->setPixmap(errorMark(ThemeStyle::color(theme.colors.error)));
  layout->addWidget(icon, 0, Qt::AlignHCenter);
  layout->addSpacing(16);
  message_ = centredPanelMessage(theme, message);
  layout->addWidget(message_);
  layout->addStretch(1);
}

}  // namespace quellix::app
