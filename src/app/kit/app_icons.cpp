/*
 * Renders SVG files from the resources at the device pixels a widget needs and keeps the results
 * in QPixmapCache. appIcon() wraps a name and a tint in an engine that draws on demand through
 * appIconPixmap(), so icons and direct callers share the same cached pictures. appSvgPixmap()
 * takes a similar path but keeps the file's own colours. A file that cannot be rendered is logged
 * and gives a transparent picture of the right size, not a null one.
 */
#include "app/kit/app_icons.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtDebug>

namespace quellix::app {
namespace {

// A ratio of zero or less stands for "not given" and falls back to the application's ratio, or to
// 1.0 while no application object exists.
qreal screenRatio(qreal pixelRatio) {
  if (pixelRatio > 0) return pixelRatio;
  return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Renders an SVG into a transparent image of `pixels` square device pixels, or a null image.
QImage renderSvg(const QString& path, int pixels) {
  if (!QFile::exists(path)) return {};
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, pixels, pixels));
  return image;
}

// Line icons are one shape on transparency: keep the shape's coverage and paint it in the tint.
QImage tintedImage(QImage image, const QColor& tint) {
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(image.rect(), tint);
  return image;
}

// Calls draw just on a cache miss. A hit is returned unchecked, so the key must contain everything
// that affects the picture, the ratio included.
QPixmap cachedPixmap(const QString& key, qreal ratio, const std::function<QImage()>& draw) {
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = QPixmap::fromImage(draw());
  pixmap.setDevicePixelRatio(ratio);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QImage blankImage(int pixels) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage tintedIconImage(const QString& name, const QColor& tint, int pixels) {
  QImage image = renderSvg(appIconPath(name), pixels);
  if (image.isNull()) {
    qWarning("No icon named %s", qPrintable(name));
    return blankImage(pixels);
  }
  return tintedImage(std::move(image), tint);
}

// Draws the named icon at the size the widget asks for, so scaled or high-density uses stay sharp.
class TintedIconEngine : public QIconEngine {
 public:
  TintedIconEngine(QString name, QColor tint) : name_(std::move(name)), tint_(tint) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = std::min(rect.width(), rect.height());
    const QPixmap picture = pixmapFor(side, ratio, mode, state);
    // Centres the square picture: a 40 by 24 rectangle gets a 24 pixel square that starts 8 pixels
    // from its left edge.
    const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    painter->drawPixmap(target, picture);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // With the ratio fixed at 1.0, the smaller side of the requested size is the pixel count.
    QPixmap picture = pixmapFor(std::min(size.width(), size.height()), 1.0, mode, state);
    return picture;
  }

  QIconEngine* clone() const override { return new TintedIconEngine(name_, tint_); }
  QString key() const override { return QStringLiteral("quellix-tintedImage"); }

 private:
  QPixmap pixmapFor(int side, qreal ratio, QIcon::Mode mode, QIcon::State) const {
    QColor colour = tint_;
    // A disabled control's icon fades like its text does.
    if (mode == QIcon::Disabled) colour.setAlphaF(colour.alphaF() * 0.38);
    return appIconPixmap(name_, colour, side, ratio);
  }

  QString name_;
  QColor tint_;
};

}  // namespace

QString appIconPath(const QString& name) { return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

bool hasAppIcon(const QString& name) { return !name.isEmpty() && QFile::exists(appIconPath(name)); }

QStringList appIconNames() {
  QStringList names;
  for (const QString& file : QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files)) {
    // Drops the four characters of ".svg", which leaves the name that appIconPath() expects.
    names << file.chopped(4);
  }
  return names;
}

// An unknown name is logged but still yields an icon, which then draws as transparent. QIcon takes
// ownership of the engine.
QIcon appIcon(const QString& name, const QColor& tint) {
  if (!hasAppIcon(name)) qWarning("No icon named %s", qPrintable(name));
  return QIcon(new TintedIconEngine(name, tint));
}

QPixmap appIconPixmap(const QString& name, const QColor& tint, int size, qreal pixelRatio) {
  const qreal ratio = screenRatio(pixelRatio);
  // Size 16 at a ratio of 1.5 gives 24 pixels; the lower bound of 1 keeps the image from being
  // null.
  const int pixels = std::max(1, qRound(size * ratio));
  // The tint goes in with its alpha, so the faded picture of a disabled control is cached apart
  // from the normal one.
  const QString key = QStringLiteral("quellix-icon:%1:%2:%3:%4")
                            .arg(name, QString::number(tint.rgba(), 16))
                            .arg(pixels)
                            .arg(ratio);
  return cachedPixmap(key, ratio, [&] { return tintedIconImage(name, tint, pixels); });
}

QPixmap appSvgPixmap(const QString& resourcePath, int size, qreal pixelRatio) {
  const qreal ratio = screenRatio(pixelRatio);
  const int pixels = std::max(1, qRound(size * ratio));
  // The prefix differs from that of tinted icons, so the two kinds cannot collide in the shared
  // cache.
  const QString key = QStringLiteral("quellix-svg:%1:%2:%3").arg(resourcePath).arg(pixels).arg(ratio);
  return cachedPixmap(key, ratio, [&] {
    QImage image = renderSvg(resourcePath, pixels);
    if (image.isNull()) {
      qWarning("No picture at %s", qPrintable(resourcePath));
      return blankImage(pixels);
    }
    return image;
  });
}

}  // namespace quellix::app
