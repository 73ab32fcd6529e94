#include "app/reports/financial_report_screen.h"

#include <QVBoxLayout>

#include "app/reports/statement_tabs.h"

namespace quellix::app {

FinancialReportScreen::FinancialReportScreen(ProviderContainer& container, const ThemeData& theme,
                                             const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("FinancialReportScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 0);
  statements_ = new StatementTabs(container, theme, l10n, StatementTabs::Style::reportScreen);
  layout->addWidget(statements_);
}

}  // namespace quellix::app
