#include "core/screens/parties/party_list_rows.h"

#include "core/formatting/org_money_formatters.h"
#include "core/l10n/app_localizations.h"

namespace quellix {

namespace {

// The phone, else the e-mail, else the catalogue's "No contact details". An empty stored text
// counts as absent, as the forms store blanks as absent.
std::string partyContactLine(const std::optional<std::string>& phone, const std::optional<std::string>& email,
                             const AppLocalizations& l10n) {
  if (phone && !phone->empty()) return *phone;
  if (email && !email->empty()) return *email;
  return std::string(l10n.noContactDetails());
}

}  // namespace

std::string PartyListRows::customerBalanceLabel(double balance, const AppLocalizations& l10n) {
  return std::string(balance > 0 ? l10n.owesYou() : l10n.youOweAdv());
}

BalanceTone PartyListRows::customerBalanceTone(double balance) {
  return balance > 0 ? BalanceTone::success : BalanceTone::error;
}

std::string PartyListRows::vendorBalanceLabel(double balance, const AppLocalizations& l10n) {
  return std::string(balance > 0 ? l10n.youOwe() : l10n.advancePaid());
}

BalanceTone PartyListRows::vendorBalanceTone(double balance) {
  return balance > 0 ? BalanceTone::error : BalanceTone::success;
}

PartyListRow PartyListRows::customerRow(const Customer& customer, const OrgMoneyFormatters& money,
                                        const AppLocalizations& l10n) {
  PartyListRow row;
  row.id = customer.id;
  row.name = customer.name;
  if (customer.contactPerson && !customer.contactPerson->empty()) {
    row.subtitleLines.push_back(l10n.contact(*customer.contactPerson));
  }
  row.subtitleLines.push_back(partyContactLine(customer.phone, customer.email, l10n));
  row.balance = money.format(customer.currentBalance);
  row.balanceLabel = customerBalanceLabel(customer.currentBalance, l10n);
  row.tone = customerBalanceTone(customer.currentBalance);
  return row;
}

PartyListRow PartyListRows::vendorRow(const Vendor& vendor, const OrgMoneyFormatters& money,
                                      const AppLocalizations& l10n) {
  PartyListRow row;
  row.id = vendor.id;
  row.name = vendor.name;
  row.subtitleLines.push_back(partyContactLine(vendor.phone, vendor.email, l10n));
  row.balance = money.format(vendor.currentBalance);
  row.balanceLabel = vendorBalanceLabel(vendor.currentBalance, l10n);
  row.tone = vendorBalanceTone(vendor.currentBalance);
  return row;
}

}  // namespace quellix
