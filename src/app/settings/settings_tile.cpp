/*
 * Lays out one settings row and turns clicks and keys into its action. Mouse and hover handlers
 * only set flags and ask for a repaint, and paintEvent derives the background tint from them. A
 * click needs a press and a release on the row, while a key runs the action directly; both end in
 * activate.
 */
#include "app/kit/wrapping_label.h"
#include "app/settings/settings_tile.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

// The action is moved out of the options, so the code below must test onTap_ and not
// options.onTap.
SettingsTile::SettingsTile(const ThemeData& theme, const QString& title, Options options, QWidget* parent)
    : QWidget(parent), onTap_(std::move(options.onTap)), inkColour_(theme.colors.onSurface) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 12, 8, 12);
  row->setSpacing(16);
  if (!options.iconName.isEmpty()) {
    auto* icon = new QLabel;
    icon->setPixmap(appIconPixmap(options.iconName, ThemeStyle::color(theme.colors.secondary), 24));
    icon->setFixedSize(24, 24);
    row->addWidget(icon, 0, Qt::AlignVCenter);
  }

  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(4);
  title_ = new QLabel(title);
  title_->setTextFormat(Qt::PlainText);
  applyKitText(title_, theme.textTheme.bodyLarge, 500, options.titleColor.value_or(theme.colors.onSurface));
  texts->addWidget(title_);
  // Made even when the text is empty, so that setSubtitle can fill and show it later.
  subtitle_ = new WrappingLabel(options.subtitle);
  subtitle_->setTextFormat(Qt::PlainText);
  applyKitText(subtitle_, theme.textTheme.bodyMedium, std::nullopt, theme.colors.onSurfaceVariant);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  // Only once it stands in the tile: shown on its own, it would open as a window.
  subtitle_->setVisible(!options.subtitle.isEmpty());

  switch (options.trailing) {
    case Trailing::chevron: {
      auto* chevron = new QLabel;
      chevron->setPixmap(appIconPixmap(QStringLiteral("chevron-right"), ThemeStyle::color(theme.colors.onSurfaceVariant), 20));
      chevron->setFixedSize(20, 20);
      trailing_ = chevron;
      break;
    }
    case Trailing::widget:
      trailing_ = options.trailingWidget;
      break;
    case Trailing::none:
      break;
  }
  // Without a trailing view, or with a null trailingWidget, nothing is added; otherwise the layout
  // makes the view a child of the tile.
  if (trailing_) row->addWidget(trailing_, 0, Qt::AlignVCenter);

  if (onTap_) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  setAttribute(Qt::WA_Hover, true);
}

void SettingsTile::setSubtitle(const QString& text) {
  subtitle_->setText(text);
  subtitle_->setVisible(!text.isEmpty());
}

void SettingsTile::activate() {
  if (onTap_) onTap_();
}

void SettingsTile::mousePressEvent(QMouseEvent* event) {
  if (onTap_ && event->button() == Qt::LeftButton) {
    pressed_ = true;
    update();
  }
  QWidget::mousePressEvent(event);
}

void SettingsTile::mouseReleaseEvent(QMouseEvent* event) {
  // Read before it is cleared, since the test below needs the old value. Dragging off the row
  // before letting go cancels the click.
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    // The action may replace the page this row sits on; run it after the event has finished.
    QMetaObject::invokeMethod(this, [this] { activate(); }, Qt::QueuedConnection);
  }
  QWidget::mouseReleaseEvent(event);
}

void SettingsTile::keyPressEvent(QKeyEvent* event) {
  if (onTap_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
    activate();
    return;
  }
  // Other keys, and all keys on a row without an action, go to the base class, which leaves them
  // to the parent.
  QWidget::keyPressEvent(event);
}

void SettingsTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void SettingsTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  // A press ends when the pointer leaves, so a later release does not run the action.
  pressed_ = false;
  update();
  QWidget::leaveEvent(event);
}

void SettingsTile::paintEvent(QPaintEvent* event) {
  if (onTap_ && (hovered_ || pressed_ || hasFocus())) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ink;
    ink.addRoundedRect(QRectF(rect()), 8, 8);
    // A press tints the row at 0.12 opacity; hover or keyboard focus alone gives 0.06.
    painter.fillPath(ink, ThemeStyle::color(withOpacity(inkColour_, pressed_ ? 0.12 : 0.06)));
  }
  QWidget::paintEvent(event);
}

}  // namespace quellix::app
