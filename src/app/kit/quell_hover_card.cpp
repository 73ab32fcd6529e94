/*
 * Paints a rounded surface under one content widget, which fills it edge to edge, and sets a soft
 * shadow on the whole.
 */
#include "app/kit/quell_hover_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/kit/soft_shadow_effect.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

QuellHoverCard::QuellHoverCard(const ThemeData& theme, QWidget* content, QWidget* parent)
    : QFrame(parent), colour_(theme.colors.surface) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (content) layout->addWidget(content);
  // The corner radius of 12 has to match the one filled in paintEvent(), or shadow and surface
  // part at the corners.
  setSoftShadow(this, {.blurRadius = 4,
                       .offset = QPointF(0, 1),
                       .colour = ThemeStyle::color(withOpacity(kBlack, 0.04)),
                       .cornerRadius = 12});
  setCursor(Qt::ArrowCursor);
}

// QFrame's own painting is not called, so frame settings have no effect here.
void QuellHoverCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 12, 12);
  painter.fillPath(path, ThemeStyle::color(colour_));
}

}  // namespace quellix::app
