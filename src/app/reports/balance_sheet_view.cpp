#include "app/reports/balance_sheet_view.h"

#include <QFrame>
#include <QHBoxLayout>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/reports_providers.h"

namespace quellix::app {

namespace {

QFrame* shadedTotalBand(const ThemeData& theme, const std::string& label, const std::string& amount) {
  auto* band = new QFrame;
  band->setObjectName(QStringLiteral("balanceTotalBand"));
  setWidgetStyleSheet(
      band,
      QStringLiteral("QFrame#balanceTotalBand { background: %1; border-radius: 8px; }")
          .arg(ThemeStyle::cssColor(theme.colors.surfaceContainerHighest.value_or(theme.colors.surfaceContainer))));
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(12, 12, 12, 12);
  row->addWidget(reportText(qtText(label), theme.textTheme.bodyLarge, theme.colors.onSurface, QFont::Bold));
  row->addStretch(1);
  row->addWidget(reportText(qtText(amount), theme.textTheme.bodyLarge, theme.colors.onSurface, QFont::Bold));
  return band;
}

}  // namespace

BalanceSheetView::BalanceSheetView(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : StatementViewFrame(container, theme, balanceSheetProvider, buildBalanceSheetModel,
                         QStringLiteral("BalanceSheetView"), parent) {
  start();
}

QWidget* BalanceSheetView::sectionBlock(const StatementSection& section, bool withNetResult) const {
  auto* block = new QWidget;
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* band = new QFrame;
  band->setObjectName(QStringLiteral("sectionBand"));
  setWidgetStyleSheet(band, QStringLiteral("QFrame#sectionBand { background: %1; border-radius: 4px; }")
                                .arg(ThemeStyle::cssColor(withOpacity(theme_.colors.primary, 0.1))));
  auto* bandRow = new QHBoxLayout(band);
  bandRow->setContentsMargins(8, 8, 8, 8);
  TextStyle bandStyle = theme_.textTheme.titleMedium;
  bandStyle.size = 16;
  bandRow->addWidget(reportText(qtText(section.title), bandStyle, theme_.colors.onSurface, QFont::Bold));
  column->addWidget(band);

  auto* table = new StatementTable(theme_, {2, 1});
  std::vector<StatementRow> rows = sectionLineRows(section, theme_.colors.secondary);
  if (withNetResult && model()) {
    StatementRow net{{qtText(model()->netResultLabel), qtText(model()->netResultAmount)}};
    net.italic = true;
    net.amountColour = model()->netResultIsLoss ? theme_.colors.error : theme_.customColors.success;
    // With no equity ledgers the cumulative result is the section's only line.
    if (section.lines.empty()) rows.clear();
    rows.push_back(std::move(net));
  }
  rows.push_back(sectionTotalRow(section));
  table->setRows(std::move(rows));
  column->addWidget(table);
  return block;
}

void BalanceSheetView::fillCard(QVBoxLayout* column, const BalanceSheetModel& model) {
  addHeading(column, model.title, model.asOfLine, false);
  if (model.warning) {
    auto* strip = new QFrame;
    strip->setObjectName(QStringLiteral("balanceWarning"));
    setWidgetStyleSheet(strip, QStringLiteral("QFrame#balanceWarning { background: %1; border-radius: 8px; }")
                                   .arg(ThemeStyle::cssColor(withOpacity(theme_.colors.error, 0.1))));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 12, 12, 12);
    auto* icon = new QLabel;
    icon->setPixmap(appIconPixmap(QStringLiteral("triangle-alert"), ThemeStyle::color(theme_.customColors.warning), 20));
    row->addWidget(icon);
    QLabel* text = reportText(qtText(*model.warning), theme_.textTheme.bodyMedium, theme_.colors.onSurface);
    text->setObjectName(QStringLiteral("balanceWarningText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    column->addWidget(strip);
    column->addSpacing(16);
  }
  auto* sides = new QHBoxLayout;
  sides->setSpacing(32);
  sides->addWidget(sectionBlock(model.assets, false), 1, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  right->addWidget(sectionBlock(model.liabilities, false));
  right->addSpacing(32);
  right->addWidget(sectionBlock(model.equity, true));
  right->addStretch(1);
  sides->addLayout(right, 1);
  column->addLayout(sides);
  column->addSpacing(16);
  column->addWidget(reportDivider(theme_));
  column->addSpacing(16);
  auto* totals = new QHBoxLayout;
  totals->setSpacing(32);
  totals->addWidget(shadedTotalBand(theme_, model.totalAssetsLabel, model.totalAssetsAmount), 1);
  totals->addWidget(shadedTotalBand(theme_, model.totalLiabilitiesAndEquityLabel, model.totalLiabilitiesAndEquityAmount), 1);
  column->addLayout(totals);
}

}  // namespace quellix::app
