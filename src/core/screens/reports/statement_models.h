#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/accounting/balance_sheet_data.h"
#include "core/accounting/income_statement_data.h"
#include "core/formatting/money_format.h"
#include "core/formatting/org_date_formatters.h"
#include "core/model/ledger.h"
#include "core/util/date_time.h"

namespace quellix {

// The three statements as the screen and the printed page show them: every text and amount
// already formatted, so both draw the same figures.

struct StatementLineText {
  std::string name;
  std::string amount;
  double value = 0;
};

struct StatementSection {
  std::string title;
  std::vector<StatementLineText> lines;
  std::string emptyText;   // shown in place of no lines
  std::string totalLabel;  // "Total Revenue"
  std::string totalAmount;
  double total = 0;
};

struct IncomeStatementModel {
  std::string title = "Income Statement";
  std::string periodLine;  // "For period 2025-03-01 to 2025-03-31"
  StatementSection revenue;
  StatementSection expenses;
  bool isProfit = true;    // a net of 0 counts as profit
  std::string netLabel;    // "Net Profit" or "Net Loss"
  std::string netAmount;   // signed
};
IncomeStatementModel buildIncomeStatementModel(const IncomeStatementData& data, const MoneyFormat& money,
                                               const OrgDateFormatters& dates);

struct BalanceSheetModel {
  std::string title = "Balance Sheet";
  std::string asOfLine;                // "As on 2025-03-31"
  std::optional<std::string> warning;  // "Unbalanced by Rs. 0.02. Check data integrity."
  StatementSection assets;
  StatementSection liabilities;
  StatementSection equity;             // its lines end before the cumulative result
  std::string netResultLabel = "Net Profit/Loss (cumulative through as-of date)";
  std::string netResultAmount;
  bool netResultIsLoss = false;
  std::string totalAssetsLabel = "Total Assets";
  std::string totalAssetsAmount;
  std::string totalLiabilitiesAndEquityLabel = "Total Liabilities & Equity";
  std::string totalLiabilitiesAndEquityAmount;
};
BalanceSheetModel buildBalanceSheetModel(const BalanceSheetData& data, const MoneyFormat& money,
                                         const OrgDateFormatters& dates);

struct TrialBalanceLineText {
  std::string name;
  std::string debit;   // empty for 0
  std::string credit;  // empty for 0
};

struct TrialBalanceModel {
  std::string title = "Trial Balance";
  std::string asOfLine;  // "As on " and today
  std::vector<TrialBalanceLineText> lines;
  std::string emptyText = "No accounts found";
  std::string totalDebit;
  std::string totalCredit;
};
TrialBalanceModel buildTrialBalanceModel(const std::vector<Ledger>& ledgers, const MoneyFormat& money,
                                         const OrgDateFormatters& dates, const DateTime& today);

}  // namespace quellix
