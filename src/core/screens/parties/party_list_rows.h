#pragma once

#include <string>
#include <vector>

#include "core/model/customer.h"
#include "core/model/vendor.h"

namespace quellix {

class AppLocalizations;
class OrgMoneyFormatters;

// The tone of a party's balance: the success colour or the error colour of the theme.
enum class BalanceTone { success, error };

// What one row of the customer or vendor list shows, as text.
struct PartyListRow {
  int64_t id = 0;
  std::string name;
  // Under the name, one line each: "Contact: " and the contact person (customers only, when
  // there is one), then the phone, else the e-mail, else "No contact details".
  std::vector<std::string> subtitleLines;
  std::string balance;       // in the organisation's currency
  std::string balanceLabel;  // what the balance means
  BalanceTone tone = BalanceTone::error;
};

// How the customer and vendor lists describe a party. The sign of a balance reads from the
// business's side: a customer above 0 owes the business ("Owes You"), anything else is an
// advance the business holds ("You Owe (Adv)"); a vendor above 0 is owed by the business
// ("You Owe"), anything else is an advance paid. Exactly 0 takes the second reading.
class PartyListRows {
 public:
  static std::string customerBalanceLabel(double balance, const AppLocalizations& l10n);
  static BalanceTone customerBalanceTone(double balance);
  static std::string vendorBalanceLabel(double balance, const AppLocalizations& l10n);
  static BalanceTone vendorBalanceTone(double balance);

  static PartyListRow customerRow(const Customer& customer, const OrgMoneyFormatters& money,
                                  const AppLocalizations& l10n);
  static PartyListRow vendorRow(const Vendor& vendor, const OrgMoneyFormatters& money, const AppLocalizations& l10n);
};

}  // namespace quellix
