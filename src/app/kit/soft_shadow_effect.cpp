#include "app/kit/soft_shadow_effect.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace quellix::app {

namespace {

// One pass of exponential smoothing each way along a line of `count` values `stride` apart; the
// decay is such that a value's influence falls to a tenth over `radius` + 1 pixels.
void smoothLine(float* values, int count, int stride, float keep) {
  float carried = values[0];
  for (int i = 1; i < count; ++i) {
    carried = values[i * stride] + keep * (carried - values[i * stride]);
    values[i * stride] = carried;
  }
  carried = values[(count - 1) * stride];
  for (int i = count - 2; i >= 0; --i) {
    carried = values[i * stride] + keep * (carried - values[i * stride]);
    values[i * stride] = carried;
  }
}

// The blurred shape at `scale`, cut into nine: its corners reach `margin` outside the shape and
// `margin` + `corner` into it, where neither the rounding nor the far sides change the blur any
// more, and its one-pixel middle row and column are stretched along the sides.
QPixmap blurredCorner(const SoftShadowEffect::Look& look, int margin, int corner, qreal scale) {
  const int edge = 2 * margin + corner;
  const int side = 2 * edge + 1;
  const int pixels = static_cast<int>(std::ceil(side * scale));
  QImage shape(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  shape.fill(Qt::transparent);
  {
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    QPainterPath path;
    path.addRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), look.cornerRadius,
                        look.cornerRadius);
    painter.fillPath(path, Qt::black);
  }
  std::vector<float> alpha(static_cast<size_t>(pixels) * pixels);
  for (int y = 0; y < pixels; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
    for (int x = 0; x < pixels; ++x) alpha[static_cast<size_t>(y) * pixels + x] = static_cast<float>(qAlpha(line[x]));
  }
  const float keep = std::exp(-2.3F / static_cast<float>(look.blurRadius * scale + 1));
  for (int y = 0; y < pixels; ++y) smoothLine(&alpha[static_cast<size_t>(y) * pixels], pixels, 1, keep);
  for (int x = 0; x < pixels; ++x) smoothLine(&alpha[x], pixels, pixels, keep);
  QImage shadow(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  const QColor& colour = look.colour;
  for (int y = 0; y < pixels; ++y) {
    auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
    for (int x = 0; x < pixels; ++x) {
      const float coverage = std::clamp(alpha[static_cast<size_t>(y) * pixels + x] / 255.0F, 0.0F, 1.0F);
      const int a = static_cast<int>(std::lround(coverage * static_cast<float>(colour.alpha())));
      line[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), a));
    }
  }
  QPixmap pixmap = QPixmap::fromImage(shadow);
  pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

const QPixmap& cachedCorner(const SoftShadowEffect::Look& look, int margin, int corner, qreal scale) {
  static QHash<QString, QPixmap> cache;
  const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(look.blurRadius)
                          .arg(look.cornerRadius)
                          .arg(scale)
                          .arg(static_cast<qulonglong>(look.colour.rgba64()));
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.insert(key, blurredCorner(look, margin, corner, scale));
  return *found;
}

}  // namespace

SoftShadowEffect::SoftShadowEffect(Look look, QObject* parent) : QGraphicsEffect(parent), look_(std::move(look)) {}

QRectF SoftShadowEffect::boundingRectFor(const QRectF& rect) const {
  const qreal margin = std::ceil(look_.blurRadius);
  return rect.united(rect.translated(look_.offset).adjusted(-margin, -margin, margin, margin));
}

void SoftShadowEffect::draw(QPainter* painter) {
  const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
  if (look_.colour.alpha() > 0 && !source.isEmpty()) {
    const int margin = static_cast<int>(std::ceil(look_.blurRadius));
    const int corner = static_cast<int>(std::ceil(look_.cornerRadius));
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    if (piece_.isNull() || pieceScale_ != scale) {
      piece_ = cachedCorner(look_, margin, corner, scale);
      pieceScale_ = scale;
    }
    const QPixmap& piece = piece_;
    const QRectF target = source.translated(look_.offset).adjusted(-margin, -margin, margin, margin);
    const qreal edge = 2 * margin + corner;  // the corner pieces' size, in logical pixels
    if (target.width() < 2 * edge + 1 || target.height() < 2 * edge + 1) {
      painter->drawPixmap(target, piece, QRectF(QPointF(0, 0), piece.size()));
    } else {
      // Source rectangles are in the pixmap's own pixels.
      const qreal s = scale;
      const qreal e = edge * s;
      const qreal far = (edge + 1) * s;
      const QRectF middle = target.adjusted(edge, edge, -edge, -edge);
      const auto draw = [&](QRectF to, QRectF from) { painter->drawPixmap(to, piece, from); };
      draw({target.left(), target.top(), edge, edge}, {0, 0, e, e});
      draw({middle.right(), target.top(), edge, edge}, {far, 0, e, e});
      draw({target.left(), middle.bottom(), edge, edge}, {0, far, e, e});
      draw({middle.right(), middle.bottom(), edge, edge}, {far, far, e, e});
      draw({middle.left(), target.top(), middle.width(), edge}, {e, 0, s, e});
      draw({middle.left(), middle.bottom(), middle.width(), edge}, {e, far, s, e});
      draw({target.left(), middle.top(), edge, middle.height()}, {0, e, e, s});
      draw({middle.right(), middle.top(), edge, middle.height()}, {far, e, e, s});
      // The middle lies under the widget, which fills its shape, unless the shadow is moved
      // further than the shape's rounding and blur reach in.
      if (!source.contains(middle)) draw(middle, {e, e, s, s});
    }
  }
  drawSource(painter);
}

SoftShadowEffect* setSoftShadow(QWidget* widget, SoftShadowEffect::Look look) {
  auto* effect = new SoftShadowEffect(std::move(look), widget);
  widget->setGraphicsEffect(effect);
  return effect;
}

}  // namespace quellix::app
