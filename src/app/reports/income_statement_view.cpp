#include "app/reports/income_statement_view.h"

#include <QFrame>
#include <QHBoxLayout>

#include "app/kit/quell_section_header.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/accounting/reports_providers.h"

namespace quellix::app {

IncomeStatementView::IncomeStatementView(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : StatementViewFrame(container, theme, incomeStatementProvider, buildIncomeStatementModel,
                         QStringLiteral("IncomeStatementView"), parent) {
  start();
}

void IncomeStatementView::fillCard(QVBoxLayout* column, const IncomeStatementModel& model) {
  addHeading(column, model.title, model.periodLine, true);
  const Argb success = theme_.customColors.success;
  const Argb error = theme_.colors.error;
  column->addWidget(new QuellSectionHeader(theme_, qtText(model.revenue.title), {QIcon(), success, true, nullptr, false}));
  column->addWidget(sectionTable(theme_, model.revenue));
  column->addSpacing(24);
  column->addWidget(new QuellSectionHeader(theme_, qtText(model.expenses.title), {QIcon(), error, true, nullptr, false}));
  column->addWidget(sectionTable(theme_, model.expenses));
  column->addSpacing(32);

  const Argb tone = model.isProfit ? success : error;
  auto* net = new QFrame;
  net->setObjectName(QStringLiteral("netResultBox"));
  setWidgetStyleSheet(
      net, QStringLiteral("QFrame#netResultBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
               .arg(ThemeStyle::cssColor(withOpacity(tone, 0.1)), ThemeStyle::cssColor(tone)));
  auto* netRow = new QHBoxLayout(net);
  netRow->setContentsMargins(16, 16, 16, 16);
  TextStyle big = theme_.textTheme.titleLarge;
  big.size = 18;
  netRow->addWidget(reportText(qtText(model.netLabel), big, theme_.colors.onSurface, QFont::Bold));
  netRow->addStretch(1);
  QLabel* amount = reportText(qtText(model.netAmount), big, tone, QFont::Bold);
  amount->setObjectName(QStringLiteral("netResultAmount"));
  netRow->addWidget(amount);
  column->addWidget(net);
}

}  // namespace quellix::app
