#pragma once

#include <optional>
#include <vector>

#include "core/model/ledger.h"
#include "core/model/organization.h"
#include "core/util/date_time.h"

namespace quellix {

class AccountingService;

// What the year-end close dialog proposes when it opens: the end of the fiscal year that holds
// today, and the equity ledger that receives the year's result.
struct YearEndCloseProposal {
  std::optional<DateTime> closingDate;
  std::vector<Ledger> equityLedgers;
  std::optional<size_t> selectedLedger;  // index into equityLedgers

  // Seeds the default chart (so "Retained Earnings" exists) and reads the equity ledgers.
  static YearEndCloseProposal load(AccountingService& accounting, const Organization& organization,
                                   const DateTime& now);
  // The first ledger whose name, in any letter case, holds "retained earnings" or "net surplus";
  // else the first ledger; none for an empty list.
  static std::optional<size_t> preferredLedger(const std::vector<Ledger>& ledgers);
};

}  // namespace quellix
