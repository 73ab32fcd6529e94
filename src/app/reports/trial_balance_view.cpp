#include "app/reports/trial_balance_view.h"

#include <QVBoxLayout>

#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/reports/report_widgets.h"
#include "app/reports/statement_blocks.h"
#include "core/accounting/reports_providers.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

TrialBalanceView::TrialBalanceView(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : QWidget(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("TrialBalanceView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  face_ = new AsyncFace(theme, false);
  layout->addWidget(face_);
  subscriptions_.push_back(container_.listen(trialBalanceProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(currencyProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refresh(); }));
  refresh();
}

void TrialBalanceView::refresh() {
  const AsyncValue<std::vector<Ledger>>& data = container_.read(trialBalanceProvider);
  if (data.hasError()) {
    model_.reset();
    table_ = nullptr;
    face_->showError(qtText(data.errorMessage()));
    return;
  }
  if (!data.hasValue()) {
    model_.reset();
    table_ = nullptr;
    face_->showLoading();
    return;
  }
  const MoneyFormat money = moneyNumberFormat(container_.read(currencyProvider));
  const DateTime today = container_.read(localStorageServiceProvider)->clock().now();
  model_ = buildTrialBalanceModel(data.value(), money, *container_.read(orgDateFormattersProvider), today);
  const TrialBalanceModel& model = *model_;

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(reportText(qtText(model.title), theme_.textTheme.titleLarge, theme_.colors.onSurface, QFont::Bold));
  column->addWidget(reportText(qtText(model.asOfLine), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant));
  column->addSpacing(24);

  std::vector<StatementRow> rows;
  rows.reserve(model.lines.size() + 3);
  StatementRow header{{QStringLiteral("Particulars"), QStringLiteral("Debit"), QStringLiteral("Credit")}};
  header.bold = true;
  header.shaded = true;
  rows.push_back(std::move(header));
  if (model.lines.empty()) {
    StatementRow none{{qtText(model.emptyText), QString(), QString()}};
    none.italic = true;
    none.colour = withOpacity(theme_.colors.onSurface, 0.38);
    rows.push_back(std::move(none));
  }
  for (const TrialBalanceLineText& line : model.lines) {
    rows.push_back(StatementRow{{qtText(line.name), qtText(line.debit), qtText(line.credit)}});
  }
  StatementRow total{{QStringLiteral("Total"), qtText(model.totalDebit), qtText(model.totalCredit)}};
  total.bold = true;
  total.shaded = true;
  rows.push_back(std::move(total));
  table_ = new StatementTable(theme_, {3, 1, 1});
  table_->setRows(std::move(rows));
  column->addWidget(table_);

  face_->showContent(statementPage(new QuellCard(theme_, body)));
}

}  // namespace quellix::app
