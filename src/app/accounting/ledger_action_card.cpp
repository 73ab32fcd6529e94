/*
 * Assembles a ready-made QuellCard from an Item. Two local helpers turn the item into a content
 * widget and an options value, because the base class takes both in its constructor and they must
 * exist before any member of this class does. Afterwards the card keeps the title and hands the
 * content to the base.
 */
#include "app/accounting/ledger_action_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/eliding_label.h"
#include "app/kit/kit_text.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

// Returned without a parent, so the caller must pass it on to an owner. The inner widgets need no
// parent arguments: adding them to a layout installed on a widget reparents them.
QWidget* actionCardContent(const ThemeData& theme, const LedgerActionCard::Item& item) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* top = new QWidget;
  top->setObjectName(QStringLiteral("actionCardTop"));
  top->setAttribute(Qt::WA_StyledBackground);
  // The id selector keeps the tint off the badge inside. The rounding covers the top corners
  // alone, since this part touches the upper edge of the card.
  setWidgetStyleSheet(top, QStringLiteral("#actionCardTop { background: %1; border-top-left-radius: 12px;"
                                          " border-top-right-radius: 12px; }")
                               .arg(ThemeStyle::cssColor(withOpacity(item.accent, theme.isDark() ? 0.20 : 0.10))));
  auto* topRow = new QVBoxLayout(top);
  auto* badge = new QLabel;
  constexpr int kBadge = 48;
  badge->setFixedSize(kBadge, kBadge);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(LedgerUiParts::picturePixmap(item.imageAssetPath, ThemeStyle::color(item.accent), 24));
  // The two strings fill %1 and %2 in one call, and the number then fills %3: 48 / 2 = 24, which
  // makes the square label a circle.
  setWidgetStyleSheet(
      badge, QStringLiteral("background: %1; border: 2px solid %2; border-radius: %3px;")
                 .arg(ThemeStyle::cssColor(theme.isDark() ? withOpacity(kBlack, 0.26) : withOpacity(kWhite, 0.60)),
                      ThemeStyle::cssColor(withOpacity(item.accent, 0.5)))
                 .arg(kBadge / 2));
  topRow->addWidget(badge, 0, Qt::AlignCenter);

  auto* bottom = new QWidget;
  auto* texts = new QVBoxLayout(bottom);
  texts->setContentsMargins(12, 8, 12, 8);
  texts->setSpacing(2);
  auto* title = new ElidingLabel(item.title);
  title->setObjectName(QStringLiteral("actionCardTitle"));
  TextStyle titleStyle = theme.textTheme.titleMedium;
  titleStyle.size = 15;
  applyKitText(title, titleStyle, QFont::Bold, theme.colors.onSurface);
  auto* subtitle = new WrappingLabel(item.subtitle);
  // Caps the height so that a long subtitle cannot make the card grow.
  subtitle->setMaximumHeight(32);
  TextStyle subtitleStyle = theme.textTheme.bodySmall;
  subtitleStyle.size = 11;
  applyKitText(subtitle, subtitleStyle, std::nullopt, withOpacity(LedgerUiParts::smallTextColour(theme), 0.7));
  texts->addWidget(title);
  texts->addWidget(subtitle);
  texts->addStretch();

  // Stretch factors, not pixels: a height of 220 is split into 100 and 120, as long as the minimum
  // sizes allow it.
  column->addWidget(top, 5);
  column->addWidget(bottom, 6);
  return content;
}

// Zero padding lets the tinted part reach the card's edges.
QuellCard::Options actionCardOptions(const LedgerActionCard::Item& item) {
  QuellCard::Options options;
  options.padding = QMargins(0, 0, 0, 0);
  options.onTap = item.action;
  return options;
}

}  // namespace

LedgerActionCard::LedgerActionCard(const ThemeData& theme, const Item& item, QWidget* parent)
    : QuellCard(theme, actionCardContent(theme, item), actionCardOptions(item), parent), title_(item.title) {
  setObjectName(QStringLiteral("ledgerActionCard"));
}

}  // namespace quellix::app
