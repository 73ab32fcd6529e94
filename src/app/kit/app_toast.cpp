#include "app/kit/app_toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/kit/soft_shadow_effect.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

QString badgeGlyph(ToastType type) {
  switch (type) {
    case ToastType::success: return QStringLiteral("\u2713");
    case ToastType::error: return QStringLiteral("\u2715");
    case ToastType::info: return QStringLiteral("i");
    case ToastType::warning: return QStringLiteral("\u26A0");
  }
  return {};
}

}  // namespace

AppToast::AppToast(const ToastRequest& request, const ThemeData& theme, QWidget* parent)
    : QFrame(parent), type_(request.type), colors_(ToastColors::of(theme, request.type)) {
  setObjectName(QStringLiteral("appToast"));
  setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(this, QStringLiteral("QFrame#appToast { background: %1; border-radius: 12px; }")
                                .arg(ThemeStyle::cssColor(colors_.surface)));
  setSoftShadow(this, {.blurRadius = 16, .offset = QPointF(0, 4), .colour = QColor(0, 0, 0, 40), .cornerRadius = 12});

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 12, 8, 12);
  row->setSpacing(12);

  auto* badge = new QLabel(badgeGlyph(type_));
  badge->setObjectName(QStringLiteral("toastBadge"));
  badge->setFixedSize(24, 24);
  badge->setAlignment(Qt::AlignCenter);
  setWidgetStyleSheet(badge, QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px;"
                                            " font-size: 14px; font-weight: 700; }")
                                 .arg(ThemeStyle::cssColor(colors_.accent), ThemeStyle::cssColor(colors_.badgeIcon)));
  row->addWidget(badge, 0, Qt::AlignVCenter);

  message_ = new WrappingLabel(QString::fromStdString(request.message));
  message_->setTextFormat(Qt::PlainText);
  // Toasts carry outside text (backend errors, names people typed): never read it as markup.
  message_->setTextFormat(Qt::PlainText);
  setWidgetStyleSheet(message_, QStringLiteral("QLabel { color: %1; font-size: 14px; font-weight: 500; }")
                                    .arg(ThemeStyle::cssColor(colors_.message)));
  row->addWidget(message_, 1);

  if (request.hasAction()) {
    action_ = new QPushButton(QString::fromStdString(request.actionLabel));
    action_->setObjectName(QStringLiteral("toastAction"));
    action_->setFlat(true);
    action_->setCursor(Qt::PointingHandCursor);
    setWidgetStyleSheet(action_, QStringLiteral("QPushButton { background: transparent; color: %1; font-weight: 700;"
                                                " border: none; padding: 4px 8px; }")
                                     .arg(ThemeStyle::cssColor(colors_.message)));
    connect(action_, &QPushButton::clicked, this, &AppToast::actionPressed);
    row->addWidget(action_, 0, Qt::AlignVCenter);
  }

  close_ = new QToolButton;
  close_->setObjectName(QStringLiteral("toastClose"));
  close_->setText(QStringLiteral("\u2715"));
  close_->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(close_, QStringLiteral("QToolButton { color: %1; background: transparent; border: none;"
                                             " font-size: 18px; padding: 4px; }")
                                  .arg(ThemeStyle::cssColor(colors_.closeIcon)));
  connect(close_, &QToolButton::clicked, this, &AppToast::closePressed);
  row->addWidget(close_, 0, Qt::AlignVCenter);
}

}  // namespace quellix::app
