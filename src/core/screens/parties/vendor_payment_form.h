#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/model/ledger.h"
#include "core/util/date_time.h"

namespace quellix {

class AppLocalizations;

// The rules of the vendor payment dialog.
class VendorPaymentForm {
 public:
  // "Required" for an empty amount, "Invalid" for text that is no number, and "Enter valid
  // amount" for a number that cannot be paid (0 once in whole cents, negative, too large): a
  // payment moves money out.
  static std::optional<std::string> amountError(const std::string& text, const AppLocalizations& l10n);
  // The amount to pay, in whole cents; none when it cannot be paid.
  static std::optional<double> amount(const std::string& text);

  // The ledger chosen when the dialog opens: the first whose name holds "cash" in any case,
  // else the first; none for an empty list.
  static std::optional<size_t> defaultLedgerIndex(const std::vector<Ledger>& ledgers);

  // The date field's text: the Gregorian year-month-day of the payment date (2026-03-05), also
  // for an organisation that shows Bikram Sambat dates.
  static std::string dateText(const DateTime& date);

  // The notes as typed (blanks kept), none when empty.
  static std::optional<std::string> notes(const std::string& text);
};

}  // namespace quellix
