#include "app/kit/update_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/eliding_label.h"
#include "app/kit/show_app_toast.h"
#include "app/kit/soft_shadow_effect.h"
#include "app/kit/update_dialog.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

UpdateBanner::UpdateBanner(const ThemeData&, AppUpdateInfo info, UpdatePrompt::OpenUrl openUrl, QWidget* parent)
    : QFrame(parent),
      prompt_(std::move(info)),
      openUrl_(openUrl ? std::move(openUrl) : UpdateDialog::browserOpener()) {
  setObjectName(QStringLiteral("updateBanner"));
  setCursor(Qt::PointingHandCursor);
  setSoftShadow(
      this, {.blurRadius = 12, .offset = QPointF(0, 4), .colour = QColor(0x51, 0x70, 0xFF, 70), .cornerRadius = 16});

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 12, 12);
  row->setSpacing(12);
  auto* icon = new QLabel;
  icon->setFixedSize(40, 40);
  icon->setAlignment(Qt::AlignCenter);
  icon->setPixmap(appIconPixmap(QStringLiteral("download"), Qt::white, 20));
  setWidgetStyleSheet(icon, QStringLiteral("QLabel { background: rgba(255, 255, 255, 51); border-radius: 20px; }"));
  row->addWidget(icon);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new QLabel(QString::fromStdString(prompt_.title()));
  title_->setTextFormat(Qt::PlainText);
  setWidgetStyleSheet(title_, QStringLiteral("QLabel { color: white; font-size: 14px; font-weight: 700; }"));
  auto* subtitle = new ElidingLabel(QStringLiteral("Tap here to download the latest version of Quellix Ledger."));
  setWidgetStyleSheet(subtitle, QStringLiteral("QLabel { color: rgba(255, 255, 255, 204); font-size: 12px; }"));
  texts->addWidget(title_);
  texts->addWidget(subtitle);
  row->addLayout(texts, 1);

  if (prompt_.canPostpone()) {
    dismiss_ = new QToolButton;
    dismiss_->setObjectName(QStringLiteral("updateBannerDismiss"));
    dismiss_->setToolTip(QStringLiteral("Dismiss"));
    dismiss_->setAutoRaise(true);
    dismiss_->setIcon(appIcon(QStringLiteral("x"), Qt::white));
    dismiss_->setIconSize(QSize(18, 18));
    connect(dismiss_, &QToolButton::clicked, this, &QWidget::hide);
    row->addWidget(dismiss_);
  }
}

void UpdateBanner::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (!prompt_.openDownload(openUrl_)) {
    showAppToast(this, QString::fromLatin1(UpdatePrompt::kCouldNotOpenMessage),
                 {.duration = std::chrono::seconds(UpdatePrompt::kCouldNotOpenSeconds)});
  }
}

void UpdateBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  gradient.setColorAt(0, QColor(0x51, 0x70, 0xFF));
  gradient.setColorAt(1, QColor(0x38, 0x5C, 0xEE));
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 16, 16);
  painter.fillPath(shape, gradient);
}

}  // namespace quellix::app
