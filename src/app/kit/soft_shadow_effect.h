#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointF>

namespace quellix::app {

// The shadow under a rounded rectangle (a card, a floating list, a toast), as
// QGraphicsDropShadowEffect draws it, without its cost: that effect renders the widget into an
// image and blurs the image at every paint. Here the blurred corner of the shape is made once per
// look and drawn as nine pieces around the widget, which then paints as if it had no effect.
// The shadow is that of the whole rounded rectangle, so the widget should fill its shape.
class SoftShadowEffect : public QGraphicsEffect {
 public:
  struct Look {
    qreal blurRadius = 8;
    QPointF offset{0, 2};
    QColor colour{0, 0, 0, 50};
    qreal cornerRadius = 0;
  };

  explicit SoftShadowEffect(Look look, QObject* parent = nullptr);

  const Look& look() const { return look_; }
  QRectF boundingRectFor(const QRectF& rect) const override;

 protected:
  void draw(QPainter* painter) override;

 private:
  Look look_;
  // The shared blurred corner for this look, taken from the shared cache at the first paint (and
  // again if the screen's pixel ratio changes), so a paint builds no cache key.
  QPixmap piece_;
  qreal pieceScale_ = 0;
};

// Sets the shadow on `widget` (which owns it) and returns it.
SoftShadowEffect* setSoftShadow(QWidget* widget, SoftShadowEffect::Look look);

}  // namespace quellix::app
