/*
 * Builds display models of the three financial statements from computed accounting data. The
 * income statement and balance sheet share section builders that format each line and take the
 * section total from the data rather than adding up the lines; the trial balance goes through
 * buildTrialBalanceTable first. Signs are settled here, so whoever draws a model needs no
 * knowledge of debit and credit.
 */
#include "core/screens/reports/statement_models.h"

#include "core/screens/reports/statement_tables.h"

namespace quellix {

namespace {

// Shared by every date line in the three statements, so they read alike.
constexpr const char* kStatementDatePattern = "yyyy-MM-dd";

StatementSection sectionOfAmounts(std::string title, const AmountsByName& amounts, std::string emptyText,
                                  std::string totalLabel, double total, const MoneyFormat& money) {
  // The values are matched to the section's fields by position: title, lines, empty text, total
  // label, formatted total, raw total. Reordering the struct means reordering this list and the
  // one in sectionOfLedgers.
  StatementSection section{std::move(title), {}, std::move(emptyText), std::move(totalLabel), money.format(total), total};
  section.lines.reserve(amounts.size());
  for (const auto& [name, amount] : amounts) section.lines.push_back({name, money.format(amount), amount});
  return section;
}

// Liabilities and equity are credit balances: shown negated, so a normal balance reads positive.
StatementSection sectionOfLedgers(const std::string& title, const std::vector<Ledger>& ledgers, bool negate,
                                  double total, const MoneyFormat& money) {
  StatementSection section{title, {}, "No accounts", "Total " + title, money.format(total), total};
  section.lines.reserve(ledgers.size());
  for (const Ledger& ledger : ledgers) {
    // A loan ledger with a balance of -500 is listed as 500; one overdrawn to 200 is listed as
    // -200. The raw value gets the same sign as its text.
    const double value = negate ? -ledger.currentBalance : ledger.currentBalance;
    section.lines.push_back({ledger.name, money.format(value), value});
  }
  return section;
}

}  // namespace

IncomeStatementModel buildIncomeStatementModel(const IncomeStatementData& data, const MoneyFormat& money,
                                               const OrgDateFormatters& dates) {
  IncomeStatementModel model;
  model.periodLine = "For period " + dates.formatDate(data.startDate, kStatementDatePattern) + " to " +
                     dates.formatDate(data.endDate, kStatementDatePattern);
  model.revenue = sectionOfAmounts("Revenue", data.revenue, "No revenue entries", "Total Revenue", data.totalRevenue(), money);
  model.expenses =
      sectionOfAmounts("Expenses", data.expenses, "No expense entries", "Total Expenses", data.totalExpenses(), money);
  // The label and the amount both come from this one figure, so they cannot disagree. A loss of
  // 300 reads "Net Loss" beside an amount formatted from -300.
  const double net = data.netProfit();
  model.isProfit = net >= 0;
  model.netLabel = model.isProfit ? "Net Profit" : "Net Loss";
  model.netAmount = money.format(net);
  return model;
}

BalanceSheetModel buildBalanceSheetModel(const BalanceSheetData& data, const MoneyFormat& money,
                                         const OrgDateFormatters& dates) {
  BalanceSheetModel model;
  model.asOfLine = "As on " + dates.formatDate(data.asOfDate, kStatementDatePattern);
  // The warning stays unset for a difference within the tolerance; otherwise it shows the signed
  // difference.
  if (const std::optional<double> difference = balanceSheetImbalance(data)) {
    model.warning = "Unbalanced by " + money.format(*difference) + ". Check data integrity.";
  }
  model.assets = sectionOfLedgers("Assets", data.assets, false, data.totalAssets(), money);
  // The negate flag affects the lines alone. The total is passed on as the data gives it, so it
  // must already have the sign in which it is to be shown.
  model.liabilities = sectionOfLedgers("Liabilities", data.liabilities, true, data.totalLiabilities(), money);
  model.equity = sectionOfLedgers("Equity", data.equity, true, data.totalEquity(), money);
  // Income and expense net follows the debit sign: 500 means expenses exceed income, so it is
  // shown as -500 and flagged as a loss. Exactly 0 is no loss.
  model.netResultAmount = money.format(-data.incomeExpenseNet);
  model.netResultIsLoss = data.incomeExpenseNet > 0;
  model.totalAssetsAmount = money.format(data.totalAssets());
  // Added from the raw totals and formatted once, so no rounding of the two parts enters the sum.
  model.totalLiabilitiesAndEquityAmount = money.format(data.totalLiabilities() + data.totalEquity());
  return model;
}

TrialBalanceModel buildTrialBalanceModel(const std::vector<Ledger>& ledgers, const MoneyFormat& money,
                                         const OrgDateFormatters& dates, const DateTime& today) {
  const TrialBalanceTable table = buildTrialBalanceTable(ledgers);
  TrialBalanceModel model;
  model.asOfLine = "As on " + dates.formatDate(today, kStatementDatePattern);
  model.lines.reserve(table.rows.size());
  for (const TrialBalanceTableRow& row : table.rows) {
    // The table puts a balance in one column and leaves the other at 0, which turns into blank
    // text here. A ledger with no balance therefore keeps its line with both columns blank.
    model.lines.push_back({row.ledgerName, row.debit > 0 ? money.format(row.debit) : std::string(),
                           row.credit > 0 ? money.format(row.credit) : std::string()});
  }
  model.totalDebit = money.format(table.totalDebit);
  model.totalCredit = money.format(table.totalCredit);
  return model;
}

}  // namespace quellix
