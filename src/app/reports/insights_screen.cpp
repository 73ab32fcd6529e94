/*
 * Builds a page with two tab buttons over a stack holding two child pages, one for analytics and
 * one for reports. A click goes to the shared tab controller rather than straight to the stack;
 * the controller's index signal then checks the matching button and switches the stack. Moving the
 * controller through mainTabs() therefore updates the buttons and the page by the same path. The
 * index is the link between them, so the button ids and the order in which the pages join the
 * stack have to agree.
 */
#include "app/reports/insights_screen.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/tab_selection_controller.h"
#include "app/reports/analytics_tabs.h"
#include "app/reports/statement_tabs.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

InsightsScreen::InsightsScreen(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("InsightsScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  mainTabs_ = new TabSelectionController(2, this);

  // The top strip: the chosen half filled with the primary colour.
  auto* strip = new QFrame;
  strip->setObjectName(QStringLiteral("insightsTabStrip"));
  // The strip's background falls back to surfaceContainer when the theme sets no
  // surfaceContainerHighest.
  setWidgetStyleSheet(
      strip,
      QStringLiteral("QFrame#insightsTabStrip { background: %1; border-radius: 12px; }"
                     " QPushButton { background: transparent; color: %2; border: none; border-radius: 10px;"
                     " padding: 8px; font-weight: 600; }"
                     " QPushButton:checked { background: %3; color: %4; }")
          .arg(ThemeStyle::cssColor(theme.colors.surfaceContainerHighest.value_or(theme.colors.surfaceContainer)),
               ThemeStyle::cssColor(theme.colors.onSurfaceVariant), ThemeStyle::cssColor(theme.colors.primary),
               ThemeStyle::cssColor(theme.colors.onPrimary)));
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(4, 4, 4, 4);
  stripRow->setSpacing(4);
  auto* group = new QButtonGroup(strip);
  group->setExclusive(true);
  const QStringList labels = {QStringLiteral("Analytics"), QStringLiteral("Reports")};
  for (int i = 0; i < labels.size(); ++i) {
    auto* tab = new QPushButton(labels[i]);
    tab->setCheckable(true);
    tab->setChecked(i == 0);
    tab->setCursor(Qt::PointingHandCursor);
    // The loop index becomes the button id, so id 0 is "Analytics" and id 1 is "Reports", the same
    // positions the pages take in the stack below.
    group->addButton(tab, i);
    stripRow->addWidget(tab, 1);
  }
  connect(group, &QButtonGroup::idClicked, mainTabs_, &TabSelectionController::animateTo);
  // setChecked does not emit idClicked, so following the controller here cannot start a loop of
  // clicks. The null check covers an index without a button.
  connect(mainTabs_, &TabSelectionController::indexChanged, group, [group](int index) {
    if (QAbstractButton* button = group->button(index)) button->setChecked(true);
  });
  auto* stripHolder = new QHBoxLayout;
  stripHolder->setContentsMargins(16, 12, 16, 0);
  stripHolder->addWidget(strip);
  column->addLayout(stripHolder);

  auto* halves = new QStackedWidget;
  analytics_ = new AnalyticsTabs(container, theme, AnalyticsTabs::Variant::insights);
  reports_ = new StatementTabs(container, theme, l10n, StatementTabs::Style::insights);
  halves->addWidget(analytics_);
  halves->addWidget(reports_);
  connect(mainTabs_, &TabSelectionController::indexChanged, halves, &QStackedWidget::setCurrentIndex);
  column->addWidget(halves, 1);
}

}  // namespace quellix::app
