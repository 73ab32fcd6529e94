#include "core/screens/admin_settings/year_end_close_proposal.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/accounting/accounting_service.h"
#include "core/accounting/fiscal_year_utils.h"

namespace quellix {

YearEndCloseProposal YearEndCloseProposal::load(AccountingService& accounting, const Organization& organization,
                                                const DateTime& now) {
  YearEndCloseProposal proposal;
  proposal.closingDate = FiscalYearUtils::getFiscalYearEnd(now.toLocal(), organization);
  accounting.seedDefaultAccounts(organization.orgId);
  proposal.equityLedgers = accounting.getLedgersByType(organization.orgId, AccountType::equity);
  proposal.selectedLedger = preferredLedger(proposal.equityLedgers);
  return proposal;
}

std::optional<size_t> YearEndCloseProposal::preferredLedger(const std::vector<Ledger>& ledgers) {
  for (size_t i = 0; i < ledgers.size(); ++i) {
    std::string name = ledgers[i].name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.find("retained earnings") != std::string::npos || name.find("net surplus") != std::string::npos) return i;
  }
  if (ledgers.empty()) return std::nullopt;
  return 0;
}

}  // namespace quellix
