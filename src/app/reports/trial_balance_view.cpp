/*
 * Turns the ledgers into a trial balance model and lays that out as one table with a header, the
 * ledger lines and a total. StatementViewFrame decides when: it calls the builder given to its
 * constructor whenever the figures, currency or calendar change, and fillCard when the card is
 * due.
 */
#include "app/reports/trial_balance_view.h"

#include "app/kit/qt_text.h"
#include "core/accounting/reports_providers.h"

namespace quellix::app {

TrialBalanceView::TrialBalanceView(ProviderContainer& container, const ThemeData& theme, QWidget* parent)
    : StatementViewFrame(
          container, theme, trialBalanceProvider,
          [this](const std::vector<Ledger>& ledgers, const MoneyFormat& money, const OrgDateFormatters& dates) {
            // Current balances: the date line is today's, whatever the report period.
            const DateTime today = container_.read(localStorageServiceProvider)->clock().now();
            return buildTrialBalanceModel(ledgers, money, dates, today);
          },
          QStringLiteral("TrialBalanceView"), parent) {
  // The builder reads container_ through this, so it must not run before the base is constructed;
  // start, called last, is what first sets it going.
  start();
}

void TrialBalanceView::fillCard(QVBoxLayout* column, const TrialBalanceModel& model) {
  addHeading(column, model.title, model.asOfLine, false);
  std::vector<StatementRow> rows;
  // The three extra places are for the header, the total and the note for an empty list. Two
  // ledger lines reserve five rows and use four; no lines reserve three and use all three.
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
  // The layout's parent owns the table and table_ only points at it; the frame calls clearShown to
  // null it before another page takes this one's place.
  table_ = new StatementTable(theme_, {3, 1, 1});
  table_->setRows(std::move(rows));
  column->addWidget(table_);
}

}  // namespace quellix::app
