/*
 * Builds small widgets that inventory pages share, taking text, theme and callbacks from the
 * caller and keeping no state. Labels and switch rows come back without a parent, so the caller
 * has to place them in a layout. A button is instead put straight into a holder, whose layout is
 * emptied first, so calling again with new options replaces the button.
 */
#include "app/inventory/product_form_kit.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include "app/kit/custom_button.h"
#include "app/kit/emptied_layout.h"
#include "app/kit/kit_text.h"
#include "app/kit/switch_indicator.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QLabel* ProductFormKit::label(const QString& text, const TextStyle& style, std::optional<int> weight, Argb colour) {
  auto* label = WrappingLabel::unwrapped(text);
  // QLabel guesses by default whether its text is rich text. With the plain format a name such as
  // "<b>Tea</b>" shows its tags as typed.
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, style, weight, colour);
  return label;
}

QWidget* ProductFormKit::switchRow(const ThemeData& theme, const QString& title, const QString& subtitle, bool on,
                                   std::function<void(bool)> onToggled, QCheckBox** box) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 4, 0, 4);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(label(title, theme.textTheme.bodyLarge, 600, theme.colors.onSurface));
  if (!subtitle.isEmpty()) {
    QLabel* line = label(subtitle, theme.textTheme.bodySmall, std::nullopt, theme.colors.onSurfaceVariant);
    line->setWordWrap(true);
    texts->addWidget(line);
  }
  layout->addLayout(texts, 1);
  auto* check = new QCheckBox;
  setWidgetStyleSheet(check, switchIndicatorSheet(theme));
  check->setCursor(Qt::PointingHandCursor);
  // Set before the connection below, so the starting state is not reported as a toggle. Callers
  // may therefore pass a callback that uses widgets they create only after this row.
  check->setChecked(on);
  QObject::connect(check, &QCheckBox::toggled, row, [onToggled = std::move(onToggled)](bool value) {
    if (onToggled) onToggled(value);
  });
  layout->addWidget(check, 0, Qt::AlignVCenter);
  if (box) *box = check;
  return row;
}

QLayout* ProductFormKit::emptied(QWidget* holder) { return emptiedLayout(holder); }

void ProductFormKit::setButton(const ThemeData& theme, QWidget* holder, const QString& label, bool busy,
                               std::function<void()> onPressed, ButtonType type, std::optional<Argb> background,
                               const QIcon& icon) {
  QLayout* layout = emptied(holder);
  CustomButton::Options options;
  options.onPressed = std::move(onPressed);
  options.loading = busy;
  options.type = type;
  options.backgroundColor = background;
  options.icon = icon;
  auto* button = new CustomButton(theme, label, std::move(options));
  button->setLeastHeight(44);
  layout->addWidget(button);
}

}  // namespace quellix::app
