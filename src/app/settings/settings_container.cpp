/*
 * Builds the card that holds one group of settings rows. Rows can first go through withDividers,
 * which puts thin lines between them; the constructor then stacks an optional title row and the
 * given widgets in one column and hands that column to the card.
 */
#include "app/settings/settings_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

QWidget* SettingsContainer::divider(const ThemeData& theme) {
  auto* line = new QWidget;
  line->setFixedHeight(1);
  line->setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(line, QStringLiteral("background: %1;").arg(ThemeStyle::cssColor(theme.divider)));
  return line;
}

SettingsContainer::SettingsContainer(const ThemeData& theme, Options options, std::vector<QWidget*> children,
                                     QWidget* parent)
    : QWidget(parent) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The icon lives in the title row, so an icon name without a title shows nothing, and titleRow_
  // stays null.
  if (!options.title.isEmpty()) {
    titleRow_ = new QWidget;
    auto* row = new QHBoxLayout(titleRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (!options.iconName.isEmpty()) {
      auto* icon = new QLabel;
      icon->setPixmap(appIconPixmap(options.iconName, ThemeStyle::color(theme.colors.primary), 24));
      icon->setFixedSize(24, 24);
      row->addWidget(icon);
    }
    auto* title = new QLabel(options.title);
    title->setTextFormat(Qt::PlainText);
    applyKitText(title, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
    row->addWidget(title, 1);
    column->addWidget(titleRow_);
    column->addSpacing(24);
  }
  for (QWidget* child : children) column->addWidget(child);

  card_ = new QuellCard(theme, content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 24);
  outer->setSpacing(0);
  outer->addWidget(card_);
}

// Null rows are dropped, and a line is added only when a row already stands before it: {A, null,
// B} becomes {A, line, B}. The new lines have no parent until a layout takes them.
std::vector<QWidget*> SettingsContainer::withDividers(const ThemeData& theme, const std::vector<QWidget*>& rows) {
  std::vector<QWidget*> out;
  for (QWidget* row : rows) {
    if (!row) continue;
    if (!out.empty()) out.push_back(divider(theme));
    out.push_back(row);
  }
  return out;
}

}  // namespace quellix::app
