#include "app/reports/consolidated_balances_card.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/kit/quell_card.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

struct BalanceHalfText {
  QString title;
  QString total;
  QString firstLabel;
  QString firstValue;
  QString secondValue;
  Argb accent;
};

QWidget* balanceHalf(const ThemeData& theme, const BalanceHalfText& text, QLabel** totalLabel) {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* heading = new QHBoxLayout;
  QLabel* title = reportText(text.title, theme.textTheme.titleMedium, theme.colors.onSurface, QFont::Bold);
  title->setMinimumWidth(1);
  heading->addWidget(title, 1);
  heading->addWidget(accentBadge(QStringLiteral("book-open"), text.accent));
  column->addLayout(heading);
  column->addSpacing(16);
  QLabel* total = reportText(text.total, theme.textTheme.headlineSmall, text.accent, QFont::Bold);
  column->addWidget(total);
  column->addSpacing(16);
  column->addWidget(reportDivider(theme, 0.5));
  column->addSpacing(8);
  for (const auto& [label, value] : {std::pair{text.firstLabel, text.firstValue},
                                     std::pair{QStringLiteral("Taxes & Others"), text.secondValue}}) {
    auto* row = new QHBoxLayout;
    row->addWidget(reportText(label, theme.textTheme.bodySmall, theme.colors.onSurfaceVariant));
    row->addStretch(1);
    row->addWidget(reportText(value, theme.textTheme.bodySmall, theme.colors.onSurface, QFont::DemiBold));
    column->addLayout(row);
    column->addSpacing(4);
  }
  *totalLabel = total;
  return new QuellCard(theme, body);
}

}  // namespace

ConsolidatedBalancesCard::ConsolidatedBalancesCard(ProviderContainer& container, const ThemeData& theme,
                                                   QWidget* parent)
    : AnalyticsCardFrame(container, theme, consolidatedBalancesProvider, QStringLiteral("ConsolidatedBalancesCard"),
                         parent) {
  layout()->addWidget(face_);
  start(orgMoneyFormattersProvider);
}

void ConsolidatedBalancesCard::clearShown() {
  receivables_ = nullptr;
  payables_ = nullptr;
}

void ConsolidatedBalancesCard::showFigures(const ConsolidatedBalancesData& balances) {
  const auto money = container_.read(orgMoneyFormattersProvider);
  auto m = [&money](double value) { return qtText(money->format(value)); };
  auto* row = new QWidget;
  auto* sides = new QHBoxLayout(row);
  sides->setContentsMargins(0, 0, 0, 0);
  sides->setSpacing(16);
  sides->addWidget(balanceHalf(theme_,
                               {QStringLiteral("Total Receivables"), m(balances.totalReceivables),
                                QStringLiteral("Customers"), m(balances.customerReceivables), m(balances.otherReceivables),
                                0xFF37D075},
                               &receivables_),
                   1);
  sides->addWidget(balanceHalf(theme_,
                               {QStringLiteral("Total Payables"), m(balances.totalPayables), QStringLiteral("Vendors"),
                                m(balances.vendorPayables), m(balances.otherPayables), 0xFFEF4444},
                               &payables_),
                   1);
  face_->showContent(row);
  face_->setFixedHeight(row->sizeHint().height());
}

QString ConsolidatedBalancesCard::receivablesText() const { return receivables_ ? receivables_->text() : QString(); }
QString ConsolidatedBalancesCard::payablesText() const { return payables_ ? payables_->text() : QString(); }

}  // namespace quellix::app
