#include "app/kit/avatar_display_widget.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QUrl>

#include "app/kit/app_icons.h"
#include "app/kit/avatar_set.h"
#include "app/theme/theme_style.h"

namespace quellix::app {
namespace {

bool isWebAddress(const QUrl& url) {
  // Only network pictures: an address from an account's profile must not read local files.
  return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
         !url.host().isEmpty();
}

}  // namespace

AvatarDisplayWidget::AvatarDisplayWidget(const ThemeData& theme, int diameter, Options options, QWidget* parent)
    : QWidget(parent),
      diameter_(diameter),
      options_(std::move(options)),
      background_(ThemeStyle::color(options_.backgroundColor.value_or(theme.colors.primaryContainer))),
      foreground_(ThemeStyle::color(options_.foregroundColor.value_or(theme.colors.onPrimaryContainer))) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TranslucentBackground);
  spinTimer_.setInterval(16);
  connect(&spinTimer_, &QTimer::timeout, this, [this] {
    spin_ = (spin_ + 8) % 360;
    update();
  });
  if (!AvatarSet::isKnown(options_.avatarName) && !options_.photoUrl.isEmpty()) loadPhoto();
}

AvatarDisplayWidget::~AvatarDisplayWidget() {
  if (reply_) {
    // Nothing of this widget may run while it is being destroyed.
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
}

void AvatarDisplayWidget::loadPhoto() {
  const QUrl url(options_.photoUrl);
  if (!isWebAddress(url)) {
    photoFailed_ = true;
    return;
  }
  // One manager for every avatar: it keeps connections to the same host open between them.
  static QNetworkAccessManager* network = new QNetworkAccessManager(QCoreApplication::instance());
  reply_ = network->get(QNetworkRequest(url));
  spinTimer_.start();
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    received_ = received;
    total_ = total;
    update();
  });
  connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_.data()] {
    spinTimer_.stop();
    QPixmap picture;
    if (reply->error() != QNetworkReply::NoError || !picture.loadFromData(reply->readAll())) {
      photoFailed_ = true;
    } else {
      photo_ = picture;
    }
    reply->deleteLater();
    update();
    emit photoSettled();
  });
}

AvatarDisplayWidget::Shows AvatarDisplayWidget::shows() const {
  if (AvatarSet::isKnown(options_.avatarName)) return Shows::avatar;
  if (!options_.photoUrl.isEmpty() && !photoFailed_) return photo_.isNull() ? Shows::loadingPhoto : Shows::photo;
  if (!options_.icon.isNull() && options_.photoUrl.isEmpty()) return Shows::icon;
  return Shows::letter;
}

QString AvatarDisplayWidget::letter() const { return initialOf(options_.name); }

QString AvatarDisplayWidget::initialOf(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = graphemes.toNextBoundary();
  return trimmed.left(end > 0 ? end : 1).toUpper();
}

void AvatarDisplayWidget::drawCover(QPainter& painter, const QPixmap& picture) const {
  // Scaled to cover the circle and aligned to its top centre, so faces are not cut at the top.
  const QSizeF scaled = QSizeF(picture.size()).scaled(QSizeF(diameter_, diameter_), Qt::KeepAspectRatioByExpanding);
  painter.drawPixmap(QRectF(QPointF((diameter_ - scaled.width()) / 2, 0), scaled), picture, QRectF(picture.rect()));
}

void AvatarDisplayWidget::drawLetterOrIcon(QPainter& painter) const {
  if (shows() == Shows::icon) {
    const int side = diameter_ / 2;
    options_.icon.paint(&painter, QRect((diameter_ - side) / 2, (diameter_ - side) / 2, side, side));
    return;
  }
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(std::max(8, qRound(diameter_ * 0.4)));
  painter.setFont(bold);
  painter.setPen(foreground_);
  painter.drawText(rect(), Qt::AlignCenter, letter());
}

void AvatarDisplayWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(QRectF(rect()));
  painter.fillPath(circle, background_);
  painter.setClipPath(circle);

  switch (shows()) {
    case Shows::avatar:
      drawCover(painter, appSvgPixmap(AvatarSet::resourcePath(options_.avatarName), diameter_));
      return;
    case Shows::photo:
      drawCover(painter, photo_);
      return;
    case Shows::loadingPhoto: {
      // A thin ring: the share received when the size is known, else a turning arc.
      painter.setPen(QPen(foreground_, 2));
      const int side = std::min(24, diameter_ / 2);
      const QRectF ring((diameter_ - side) / 2.0, (diameter_ - side) / 2.0, side, side);
      if (total_ > 0) {
        painter.drawArc(ring, 90 * 16, -static_cast<int>(360 * 16 * received_ / total_));
      } else {
        painter.drawArc(ring, -spin_ * 16, 270 * 16);
      }
      return;
    }
    case Shows::icon:
    case Shows::letter:
      drawLetterOrIcon(painter);
      return;
  }
}

}  // namespace quellix::app
