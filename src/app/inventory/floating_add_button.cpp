#include "app/inventory/floating_add_button.h"

#include <QEvent>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

FloatingAddButton::FloatingAddButton(const ThemeData& theme, const QString& label, std::function<void()> onPressed,
                                     QWidget* host)
    : QPushButton(label, host) {
  setObjectName(QStringLiteral("floatingAdd"));
  setIcon(appIcon(QStringLiteral("plus"), ThemeStyle::color(theme.colors.onPrimary)));
  setIconSize({20, 20});
  setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      this, QStringLiteral("QPushButton#floatingAdd { background: %1; color: %2; border: none; border-radius: 16px;"
                           " padding: 14px 20px; font-size: 14px; font-weight: 600; }"
                           "QPushButton#floatingAdd:hover { background: %3; }")
                .arg(ThemeStyle::cssColor(theme.colors.primary), ThemeStyle::cssColor(theme.colors.onPrimary),
                     ThemeStyle::cssColor(withOpacity(theme.colors.primary, 0.9))));
  connect(this, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] {
    if (onPressed) onPressed();
  });
  host->installEventFilter(this);
  // A page that shows one of its parts at a time brings the part it shows to the front (a list
  // once it has loaded, or once a search finds rows again): the button watches its neighbours and
  // stays above whichever comes forward.
  for (QObject* child : host->children()) {
    if (child != this && child->isWidgetType()) child->installEventFilter(this);
  }
  place();
  raise();
}

bool FloatingAddButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent()) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
      place();
      raise();
    } else if (event->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child != this && child->isWidgetType()) child->installEventFilter(this);
    }
  } else if (watched->parent() == parent() && event->type() == QEvent::ZOrderChange) {
    raise();
  }
  return QPushButton::eventFilter(watched, event);
}

void FloatingAddButton::place() {
  auto* host = parentWidget();
  if (!host) return;
  const QSize size = sizeHint();
  setGeometry(host->width() - 16 - size.width(), host->height() - 16 - size.height(), size.width(), size.height());
}

}  // namespace quellix::app
