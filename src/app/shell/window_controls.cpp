#include "app/shell/window_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

WindowControls::WindowControls(const ThemeData& theme, QWidget* parent) : QWidget(parent), theme_(theme) {
  setObjectName(QStringLiteral("windowControls"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  const QString hover = theme_.isDark() ? QStringLiteral("rgba(255, 255, 255, 26)") : QStringLiteral("rgba(0, 0, 0, 26)");
  auto button = [&](const QString& name, const QString& hoverBackground) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFixedSize(46, 32);
    b->setIconSize({16, 16});
    setWidgetStyleSheet(b, QStringLiteral("QToolButton { border: none; border-radius: 0; background: transparent; }"
                                          "QToolButton:hover { background-color: %1; }")
                               .arg(hoverBackground));
    row->addWidget(b);
    return b;
  };
  minimize_ = button(QStringLiteral("minimizeButton"), hover);
  maximize_ = button(QStringLiteral("maximizeButton"), hover);
  close_ = button(QStringLiteral("closeButton"), QStringLiteral("#E81123"));
  const QColor icon = ThemeStyle::color(theme_.colors.onSurface);
  minimize_->setIcon(appIcon(QStringLiteral("minus"), icon));
  QIcon closeIcon = appIcon(QStringLiteral("x"), icon);
  // The cross turns white on the red hover.
  closeIcon.addPixmap(appIconPixmap(QStringLiteral("x"), Qt::white, 16), QIcon::Active);
  close_->setIcon(closeIcon);
  connect(minimize_, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
  connect(maximize_, &QToolButton::clicked, this, [this] {
    if (window()->isMaximized()) window()->showNormal();
    else window()->showMaximized();
  });
  connect(close_, &QToolButton::clicked, this, [this] { window()->close(); });
  followWindow();
}

void WindowControls::showEvent(QShowEvent* event) {
  if (watchedWindow_ != window()) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
  }
  followWindow();
  QWidget::showEvent(event);
}

bool WindowControls::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange) followWindow();
  return QWidget::eventFilter(watched, event);
}

void WindowControls::followWindow() {
  showsRestore_ = window()->isMaximized();
  const QColor icon = ThemeStyle::color(theme_.colors.onSurface);
  maximize_->setIcon(appIcon(showsRestore_ ? QStringLiteral("copy") : QStringLiteral("square"), icon));
}

}  // namespace quellix::app
