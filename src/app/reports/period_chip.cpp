/*
 * Draws a small button that opens a popup menu of periods and reports the chosen index. A click
 * builds the menu, an item's signal passes its index to choose(), and choose() checks the range
 * before calling the callback. A choice does not change the chip's own label or current index, so
 * the owner has to replace the chip to show the new period, as ProfitabilityChartCard does by
 * rebuilding.
 */
#include "app/reports/period_chip.h"

#include <QLabel>
#include <QMenu>

#include "app/kit/app_icons.h"
#include "app/kit/quell_popup_menu_item.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

PeriodChip::PeriodChip(const ThemeData& theme, QStringList labels, int current, std::function<void(int)> onChosen,
                       QWidget* parent)
    : QPushButton(parent), theme_(theme), labels_(std::move(labels)), current_(current), onChosen_(std::move(onChosen)) {
  setObjectName(QStringLiteral("periodChip"));
  // value() yields an empty label for an index outside the list.
  setText(labels_.value(current_));
  setIcon(appIcon(QStringLiteral("chevron-down"), ThemeStyle::color(theme.colors.onSurfaceVariant)));
  setIconSize(QSize(18, 18));
  setLayoutDirection(Qt::RightToLeft);  // the arrow after the label
  setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(
      this,
      QStringLiteral("QPushButton#periodChip { background: transparent; color: %1; border: 1px solid %2;"
                     " border-radius: 8px; padding: 4px 8px; font-size: 11px; }")
          .arg(ThemeStyle::cssColor(theme.colors.onSurface),
               ThemeStyle::cssColor(withOpacity(theme.colors.outline.value_or(theme.colors.onSurfaceVariant), 0.3))));
  connect(this, &QPushButton::clicked, this, [this] {
    QMenu* menu = buildMenu();
    // The menu opens at the chip's lower left corner. popup() returns without waiting, so the
    // choice arrives later through the item's signal.
    menu->popup(mapToGlobal(QPoint(0, height())));
  });
}

QMenu* PeriodChip::buildMenu() {
  auto* menu = new QMenu(this);
  // A press makes a new menu, which deletes itself on closing; without this, closed menus would
  // pile up as children of the chip.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (int i = 0; i < labels_.size(); ++i) {
    auto* label = new QLabel(labels_[i]);
    label->setTextFormat(Qt::PlainText);
    if (i == current_) {
      QFont font = label->font();
      font.setBold(true);
      label->setFont(font);
    }
    auto* item = new QuellPopupMenuItem(theme_, i, label, menu);
    connect(item, &QuellPopupMenuItem::chosen, this, [this](const QVariant& value) { choose(value.toInt()); });
    menu->addAction(item);
  }
  return menu;
}

void PeriodChip::choose(int index) {
  if (index < 0 || index >= labels_.size()) return;
  if (onChosen_) onChosen_(index);
}

}  // namespace quellix::app
