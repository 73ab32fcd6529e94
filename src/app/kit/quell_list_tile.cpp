/*
 * Arranges a leading view, a title over a subtitle and a trailing view in one row, and hands that
 * row to the QuellCard base as its content. The constructor takes ready widgets, while standard()
 * first builds them from plain values and then calls it. The tap callback travels to the card in
 * its options.
 */
#include "app/kit/quell_list_tile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/eliding_label.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_avatar.h"
#include "app/theme/theme_style.h"

namespace quellix::app {
namespace {

// The card gets no padding because rowOf() already sets margins of 16 and 8 px; the two would add
// up.
QuellCard::Options tileOptions(const ThemeData& theme, std::function<void()> onTap) {
  QuellCard::Options options;
  options.padding = {0, 0, 0, 0};
  options.onTap = std::move(onTap);
  options.colour = theme.colors.surface;
  options.border = QuellCard::Border{1, withOpacity(theme.divider, 0.10)};
  return options;
}

// Each view may be null and is then left out. The texts take all spare width, which pushes the
// trailing view to the right edge.
QWidget* rowOf(QWidget* title, QWidget* subtitle, QWidget* leading, QWidget* trailing) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(16, 8, 16, 8);
  layout->setSpacing(16);
  if (leading) layout->addWidget(leading, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  if (title) texts->addWidget(title);
  if (subtitle) texts->addWidget(subtitle);
  layout->addLayout(texts, 1);
  if (trailing) layout->addWidget(trailing, 0, Qt::AlignVCenter);
  return row;
}

}  // namespace

// The base is built first, so the row already holds the views when their pointers are stored for
// the accessors.
QuellListTile::QuellListTile(const ThemeData& theme, QWidget* title, QWidget* subtitle, QWidget* leading,
                             QWidget* trailing, std::function<void()> onTap, QWidget* parent)
    : QuellCard(theme, rowOf(title, subtitle, leading, trailing), tileOptions(theme, std::move(onTap)), parent),
      title_(title),
      subtitle_(subtitle),
      leading_(leading),
      trailing_(trailing) {}

QuellListTile* QuellListTile::standard(const ThemeData& theme, const QString& title, QWidget* trailing,
                                       StandardOptions options, QWidget* parent) {
  auto* titleLabel = new ElidingLabel(title);
  applyKitText(titleLabel, theme.textTheme.bodyLarge, 700, theme.colors.onSurface);

  QWidget* subtitle = options.subtitleWidget;
  // Without a subtitle widget a label is made even for empty text, so subtitleView() of a standard
  // tile is not null.
  if (!subtitle) {
    auto* label = new ElidingLabel(options.subtitleText);
    TextStyle style = theme.textTheme.bodyMedium;
    style.size = 13;
    applyKitText(label, style, std::nullopt, theme.colors.onSurfaceVariant);
    subtitle = label;
  }

  // The avatar is created even when initials, icon and colour are all unset.
  auto* avatar = new QuellAvatar(theme, 20, {options.initials, options.icon, options.avatarColor});
  avatar->setObjectName(QStringLiteral("avatar"));

  return new QuellListTile(theme, titleLabel, subtitle, avatar, trailing, std::move(options.onTap), parent);
}

}  // namespace quellix::app
