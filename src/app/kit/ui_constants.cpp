#include "app/kit/ui_constants.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QtDebug>

#include "app/kit/app_icons.h"

namespace quellix::app {
namespace {

// Where a picture of `own` proportions lands in a box of `box` for a fit.
QRectF placement(QSizeF own, QSizeF box, UIConstants::Fit fit) {
  if (fit == UIConstants::Fit::fill || own.isEmpty()) return QRectF(QPointF(0, 0), box);
  const QSizeF scaled =
      own.scaled(box, fit == UIConstants::Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
  return QRectF(QPointF((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2), scaled);
}

}  // namespace

QPixmap UIConstants::customIcon(const QString& path, const IconOptions& options) {
  const QString resource = path.startsWith(QLatin1Char(':')) ? path : appIconPath(path);
  QSvgRenderer renderer(resource);
  if (!renderer.isValid()) qWarning("No picture at %s", qPrintable(resource));
  const QSizeF own = renderer.isValid() ? QSizeF(renderer.viewBoxF().size()) : QSizeF(kIconOwnSize, kIconOwnSize);
  // With one side given the other keeps the picture's proportions.
  QSizeF box = own;
  if (options.width && options.height) {
    box = QSizeF(*options.width, *options.height);
  } else if (options.width) {
    box = QSizeF(*options.width, own.height() * *options.width / own.width());
  } else if (options.height) {
    box = QSizeF(own.width() * *options.height / own.height(), *options.height);
  }
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QImage image((box * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (renderer.isValid()) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    painter.setClipRect(QRectF(QPointF(0, 0), box));
    renderer.render(&painter, placement(own, box, options.fit));
    if (options.tint) {
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(QRectF(QPointF(0, 0), box), options.color.value_or(grey()));
    }
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QPixmap UIConstants::editIcon(const EditIconOptions& options) {
  IconOptions icon;
  icon.color = options.color;
  icon.width = options.size;
  icon.height = options.size;
  return customIcon(QStringLiteral("pencil"), icon);
}

}  // namespace quellix::app
