#include "app/kit/custom_button.h"

#include <algorithm>

#include "app/kit/kit_spinner.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

CustomButton::CustomButton(const ThemeData& theme, const QString& label, Options options, QWidget* parent)
    : QPushButton(parent),
      label_(label),
      loading_(options.loading),
      colors_(CustomButtonColors::resolve(options.type, options.backgroundColor, options.foregroundColor,
                                          options.success, theme)) {
  const QString content = ThemeStyle::cssColor(colors_.content);
  const QString dimmedContent = ThemeStyle::cssColor(withOpacity(colors_.content, 0.38));
  QString sheet;
  switch (options.type) {
    case ButtonType::primary:
      sheet = QStringLiteral("QPushButton { background: %1; color: %2; border: none; }"
                             " QPushButton:disabled { background: %3; color: %4; }")
                  .arg(ThemeStyle::cssColor(colors_.accent), content,
                       ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.12)),
                       ThemeStyle::cssColor(withOpacity(theme.colors.onSurface, 0.38)));
      break;
    case ButtonType::secondary:
      sheet = QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; }"
                             " QPushButton:disabled { color: %2; border-color: %2; }")
                  .arg(content, dimmedContent);
      break;
    case ButtonType::text:
      sheet = QStringLiteral("QPushButton { background: transparent; color: %1; border: none; }"
                             " QPushButton:disabled { color: %2; }")
                  .arg(content, dimmedContent);
      break;
  }
  setWidgetStyleSheet(this, sheet + QStringLiteral(" QPushButton { border-radius: 12px; padding: 16px 24px;"
                                                   " font-size: 16px; font-weight: 600; }"));
  setIconSize({20, 20});
  setCursor(Qt::PointingHandCursor);

  if (loading_) {
    // The spinner replaces the content entirely; the label only sizes the button.
    spinner_ = new KitSpinner(colors_.content, 20, 2, this);
    setMinimumWidth(20 + 48);
  } else {
    // The label is shown as written: a button would read its "&" as the mark of a shortcut key
    // ("Process Payroll & Record Entry" showed an underlined gap).
    setText(QString(label_).replace(QLatin1Char('&'), QStringLiteral("&&")));
    if (!options.icon.isNull()) setIcon(options.icon);
  }
  // A busy button withholds its action, so it is drawn disabled and ignores presses.
  const bool pressable = options.onPressed && !loading_;
  setEnabled(pressable);
  if (pressable) connect(this, &QPushButton::clicked, this, [action = std::move(options.onPressed)] { action(); });
}

void CustomButton::setLeastHeight(int height) { setMinimumHeight(std::max(height, sizeHint().height())); }

void CustomButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  if (spinner_) spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

}  // namespace quellix::app
