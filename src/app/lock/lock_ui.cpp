/*
 * Supplies the input filter, PIN field, error line and title bar used by the lock pages. The
 * functions keep no state: each builder returns a new widget for the caller to place in a layout,
 * and the filter carries its limit with it. An error line is made hidden and is then driven
 * through showError(), which sets text and visibility together.
 */
#include "app/kit/wrapping_label.h"
#include "app/lock/lock_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/theme/theme_style.h"

#include "app/kit/kit_text.h"
#include "app/kit/qt_text.h"
#include "app/theme/theme_data.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app::lock_ui {

// The filter accepts or refuses an edit whole and never trims it. With a limit of 4, going from
// "12" to "123" gives "123", while pasting "12345" or typing "12a" leaves "12". An empty text
// passes, so the field can be cleared.
CustomTextField::InputFilter digitsOnly(std::size_t maxDigits) {
  return [maxDigits](const QString& before, const QString& after) {
    // Comparing with '0' to '9' admits only ASCII digits; QChar::isDigit would also let through
    // digits of other scripts.
    const bool digits = std::all_of(after.begin(), after.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits && static_cast<std::size_t>(after.size()) <= maxDigits ? after : before;
  };
}

CustomTextField* pinField(const ThemeData& theme, const QString& label, const QString& hint, TextBuffer* buffer,
                          std::vector<CustomTextField::InputFilter> filters, CustomTextField::Validator validator,
                          std::function<void(const QString&)> onSubmitted) {
  CustomTextField::Options options;
  options.label = label;
  options.hint = hint;
  // The text stays in the caller's buffer, which is how a page reads the PIN back without asking
  // the field.
  options.buffer = buffer;
  options.obscure = true;
  options.keyboard = CustomTextField::KeyboardKind::number;
  options.inputFilters = std::move(filters);
  options.validator = std::move(validator);
  options.onSubmitted = std::move(onSubmitted);
  return new CustomTextField(theme, std::move(options));
}

QLabel* errorLine(const ThemeData& theme) {
  auto* line = new WrappingLabel;
  line->setTextFormat(Qt::PlainText);
  line->setAlignment(Qt::AlignCenter);
  applyKitText(line, theme.textTheme.bodyMedium, std::nullopt, theme.colors.error);
  // An explicit hide is remembered by Qt, so the line stays hidden when the page around it is
  // first shown.
  line->hide();
  return line;
}

void showError(QLabel* line, const std::optional<std::string>& message) {
  line->setText(message ? qtText(*message) : QString());
  line->setVisible(message.has_value());
}

QWidget* appBar(const ThemeData& theme, const QString& title, std::function<void()> onBack) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("lockAppBar"));
  bar->setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(
      bar, QStringLiteral("#lockAppBar { background: %1; }").arg(ThemeStyle::cssColor(theme.colors.surface)));
  auto* row = new QHBoxLayout(bar);
  // The button brings its own space around the arrow, so the left margin is smaller with it. The
  // test has to stand before onBack is moved into the button's options, as a moved-from function
  // can no longer be relied on.
  row->setContentsMargins(onBack ? 8 : 24, 12, 24, 12);
  row->setSpacing(8);
  if (onBack) {
    CustomButton::Options options;
    options.type = ButtonType::text;
    options.icon = appIcon(QStringLiteral("arrow-left"), ThemeStyle::color(theme.colors.onSurface));
    options.onPressed = std::move(onBack);
    auto* back = new CustomButton(theme, QString(), std::move(options));
    back->setObjectName(QStringLiteral("appBarBack"));
    row->addWidget(back);
  }
  auto* label = new QLabel(title);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, theme.textTheme.titleLarge, 600, theme.colors.onSurface);
  // The title takes the remaining width, which keeps the arrow at the left edge.
  row->addWidget(label, 1);
  return bar;
}

}  // namespace quellix::app::lock_ui
