/*
 * Builds one card per figure and positions the cards by hand, without a Qt layout, so that a
 * resize can switch between one row and two columns. The constructor fills cards_ and values_ in
 * the same order, and setValue() finds a label by that index. Each resize runs relayout(), which
 * also fixes the height of the whole grid.
 */
#include "app/inventory/summary_card_grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/eliding_label.h"
#include "app/kit/kit_text.h"
#include "app/kit/quell_card.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/screens/inventory/inventory_home_state.h"

namespace quellix::app {

namespace {

// Hands the value label back through the reference parameter so the grid can fill it later; until
// setValue() is called it has no text. The returned body has no parent yet.
QWidget* summaryCardBody(const ThemeData& theme, const SummaryFigure& figure, ElidingLabel*& value) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* top = new QHBoxLayout;
  auto* label = new ElidingLabel(figure.label);
  applyKitText(label, theme.textTheme.bodyMedium, 500, theme.colors.onSurfaceVariant);
  top->addWidget(label, 1);
  auto* badge = new QLabel;
  badge->setFixedSize(32, 32);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(appIconPixmap(figure.iconName, ThemeStyle::color(figure.colour), 16));
  setWidgetStyleSheet(badge, QStringLiteral("background: %1; border-radius: 16px;")
                                 .arg(ThemeStyle::cssColor(withOpacity(figure.colour, 0.10))));
  top->addWidget(badge, 0, Qt::AlignTop);
  column->addLayout(top);
  column->addStretch(1);
  value = new ElidingLabel;
  applyKitText(value, theme.textTheme.headlineSmall, 700, theme.colors.onSurface);
  // The figure is scaled down to fit its card, never cut.
  value->setShrinkToFit(true);
  column->addWidget(value);
  auto* caption = new ElidingLabel(figure.caption.toUpper());
  TextStyle small = theme.textTheme.labelSmall;
  small.size = 11;
  applyKitText(caption, small, 500, theme.colors.onSurfaceVariant);
  QFont spaced = caption->font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  caption->setFont(spaced);
  column->addWidget(caption);
  return body;
}

}  // namespace

SummaryCardGrid::SummaryCardGrid(const ThemeData& theme, const std::vector<SummaryFigure>& figures, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("summaryCards"));
  for (const SummaryFigure& figure : figures) {
    ElidingLabel* value = nullptr;
    QWidget* body = summaryCardBody(theme, figure, value);
    QuellCard::Options options;
    options.padding = {12, 12, 12, 12};
    options.onTap = figure.onTap;
    auto* card = new QuellCard(theme, body, options, this);
    cards_.push_back(card);
    values_.push_back(value);
  }
  setMinimumHeight(140);
  relayout();
}

// An index past the last card is ignored.
void SummaryCardGrid::setValue(size_t card, const QString& value) {
  if (card < values_.size()) values_[card]->setFullText(value);
}

void SummaryCardGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void SummaryCardGrid::relayout() {
  oneRow_ = InventoryHomeState::cardsInOneRow(width());
  const int count = static_cast<int>(cards_.size());
  if (oneRow_) {
    setFixedHeight(140);
    // The gaps are taken off first and the rest is shared out. At a width of 1000, four cards get
    // (1000 - 48) / 4 = 238 each and start at 0, 254, 508 and 762. The lower bound of 1 avoids a
    // division by zero when there are no figures.
    const int cardWidth = (width() - 16 * (count - 1)) / std::max(1, count);
    for (int i = 0; i < count; ++i) cards_[static_cast<size_t>(i)]->setGeometry(i * (cardWidth + 16), 0, cardWidth, 140);
    return;
  }
  setFixedHeight(120 * 2 + 12);
  // At a width of 400 each card is (400 - 12) / 2 = 194 wide, and the card with index 3 lands at x
  // 206, y 132. The height of 252 has room for two rows, so for four cards.
  const int cardWidth = (width() - 12) / 2;
  for (int i = 0; i < count; ++i) {
    cards_[static_cast<size_t>(i)]->setGeometry((i % 2) * (cardWidth + 12), (i / 2) * (120 + 12), cardWidth, 120);
  }
}

}  // namespace quellix::app
