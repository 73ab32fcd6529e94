#include "app/reports/balance_sheet_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/kit/app_icons.h"
#include "app/kit/qt_text.h"
#include "app/kit/quell_card.h"
#include "app/reports/report_widgets.h"
#include "app/reports/statement_blocks.h"
#include "app/theme/theme_style.h"
#include "core/accounting/reports_providers.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

namespace {

QFrame* shadedTotalBand(const ThemeData& theme, const std::string& label, const std::string& amount) {
  auto* band = new QFrame;
  band->setObjectName(QStringLiteral("balanceTotalBand"));
  band->setStyleSheet(QStringLiteral("QFrame#balanceTotalBand { background: %1; border-radius: 8px; }")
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
    : QWidget(parent), container_(container), theme_(theme) {
  setObjectName(QStringLiteral("BalanceSheetView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  face_ = new AsyncFace(theme, false);
  layout->addWidget(face_);
  subscriptions_.push_back(container_.listen(balanceSheetProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(currencyProvider, [this](const auto&) { refresh(); }));
  subscriptions_.push_back(container_.listen(orgDateFormattersProvider, [this](const auto&) { refresh(); }));
  refresh();
}

QWidget* BalanceSheetView::sectionBlock(const StatementSection& section, bool withNetResult) const {
  auto* block = new QWidget;
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* band = new QFrame;
  band->setObjectName(QStringLiteral("sectionBand"));
  band->setStyleSheet(QStringLiteral("QFrame#sectionBand { background: %1; border-radius: 4px; }")
                          .arg(ThemeStyle::cssColor(withOpacity(theme_.colors.primary, 0.1))));
  auto* bandRow = new QHBoxLayout(band);
  bandRow->setContentsMargins(8, 8, 8, 8);
  TextStyle bandStyle = theme_.textTheme.titleMedium;
  bandStyle.size = 16;
  bandRow->addWidget(reportText(qtText(section.title), bandStyle, theme_.colors.onSurface, QFont::Bold));
  column->addWidget(band);

  auto* table = new StatementTable(theme_, {2, 1});
  std::vector<StatementRow> rows = sectionLineRows(section, theme_.colors.secondary);
  if (withNetResult && model_) {
    StatementRow net{{qtText(model_->netResultLabel), qtText(model_->netResultAmount)}};
    net.italic = true;
    net.amountColour = model_->netResultIsLoss ? theme_.colors.error : theme_.customColors.success;
    // With no equity ledgers the cumulative result is the section's only line.
    if (section.lines.empty()) rows.clear();
    rows.push_back(std::move(net));
  }
  rows.push_back(sectionTotalRow(section));
  table->setRows(std::move(rows));
  column->addWidget(table);
  return block;
}

void BalanceSheetView::refresh() {
  const AsyncValue<BalanceSheetData>& data = container_.read(balanceSheetProvider);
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
  model_ = buildBalanceSheetModel(data.value(), money, *container_.read(orgDateFormattersProvider));
  const BalanceSheetModel& model = *model_;

  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(reportText(qtText(model.title), theme_.textTheme.titleLarge, theme_.colors.onSurface, QFont::Bold));
  column->addWidget(reportText(qtText(model.asOfLine), theme_.textTheme.bodyMedium, theme_.colors.onSurfaceVariant));
  column->addSpacing(24);
  if (model.warning) {
    auto* strip = new QFrame;
    strip->setObjectName(QStringLiteral("balanceWarning"));
    strip->setStyleSheet(QStringLiteral("QFrame#balanceWarning { background: %1; border-radius: 8px; }")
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

  face_->showContent(statementPage(new QuellCard(theme_, body)));
}

}  // namespace quellix::app
