#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/accounting/balance_sheet_data.h"
#include "core/accounting/income_statement_data.h"
#include "core/model/ledger.h"
#include "core/util/date_time.h"

namespace quellix {

class JournalEntryRepository;
class LocalStorageService;

// The three financial statements of an organisation. Period sums come from SQL over the journal
// (per-ledger day totals plus the lines at the ends of the period), never from loading entries.
class ReportsService {
 public:
  // A ledger whose balance is smaller than this stays off the trial balance.
  static constexpr double kTrialBalanceThreshold = 0.0001;
  // A balance-sheet ledger whose balance through the day is smaller than this is not listed.
  static constexpr double kBalanceSheetThreshold = 0.001;

  ReportsService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<JournalEntryRepository> journal);

  // The organisation's ledgers with a current balance, as stored, in storage order.
  std::vector<Ledger> getTrialBalance(const std::string& orgId) const;
  // Lines dated from `startDate` through the whole day of `endDate`. Fails with "Organization
  // not found" for an unknown organisation.
  IncomeStatementData getIncomeStatement(const std::string& orgId, const DateTime& startDate,
                                         const DateTime& endDate) const;
  // Balances through the whole day of `asOfDate`.
  BalanceSheetData getBalanceSheet(const std::string& orgId, const DateTime& asOfDate) const;

 private:
  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<JournalEntryRepository> journal_;
};

}  // namespace quellix
