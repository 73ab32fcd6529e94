#include "app/reports/income_statement_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/kit/quell_section_header.h"
#include "app/reports/report_widgets.h"
#include "app/reports/statement_blocks.h"
#include "app/theme/theme_style.h"
#include "core/accounting/reports_providers.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

IncomeStatementView::IncomeStatementView(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("IncomeStatementView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  face_ = new AsyncFace(theme, false);
  layout->addWidget(face_);
  subscriptions_.push_back(container_.listen(incomeStatementProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(currencyProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refresh(); }));
  refresh();
}

void IncomeStatementView::refresh() {
  const AsyncValue<IncomeStatementData>& data = container_.read(incomeStatementProvider);
  if (data.hasError()) {
    model_.reset();
    face_->showError(qtText(data.errorMessage()));
    return;
  }
  if (!data.hasValue()) {
    model_.reset();
    face_->showLoading();
    return;
  }
  const MoneyFormat money = moneyNumberFormat(container_.read(currencyProvider));
  model_ = buildIncomeStatementModel(data.value(), money, *container_.read(orgDateFormattersProvider));
  const IncomeStatementModel& model = *model_;

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* title = reportText(qtText(model.title), theme_.textTheme.titleLarge, theme_.colors.onSurface, QFont::Bold);
  title->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  QLabel* period = reportText(qtText(model.periodLine), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant);
  period->setAlignment(Qt::AlignCenter);
  column->addWidget(period);
  column->addSpacing(24);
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
  net->setStyleSheet(QStringLiteral("QFrame#netResultBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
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

  face_->showContent(statementPage(new QuellCard(theme_, body)));
}

}  // namespace quellix::app
