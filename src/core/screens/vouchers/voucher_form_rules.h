#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/enums.h"
#include "core/model/ledger.h"
#include "core/model/voucher.h"
#include "core/util/date_time.h"

namespace quellix {

// The voucher form's rules, apart from its widgets: which ledgers each picker offers, what must
// hold before saving, and the voucher handed to the service.
class VoucherFormRules {
 public:
  // What stops a save once the amount is valid, in the order the form checks.
  enum class LedgerProblem { none, missing, same };

  // The ledgers of the opposite picker: the cash and bank ledgers for a contra; for a receipt or
  // payment every ledger but those named exactly "Cash" or "Bank", which only the cash-or-bank
  // side offers. Both keep their providers' order.
  static std::vector<Ledger> oppositeChoices(VoucherType type, const std::vector<Ledger>& allLedgers,
                                             const std::vector<Ledger>& cashBankLedgers);

  // Whether a picker shows the ledger for the typed text: its name contains it, ignoring case.
  static bool matches(const Ledger& ledger, std::string_view typed);

  static LedgerProblem checkLedgers(const std::optional<Ledger>& main, const std::optional<Ledger>& opposite);

  struct Input {
    std::string orgId;
    VoucherType type = VoucherType::receipt;
    DateTime date;
    double amount = 0;
    int64_t mainLedgerId = 0;
    int64_t oppositeLedgerId = 0;
    std::string reference;  // as typed
    std::string notes;      // as typed
  };
  // The voucher to create: no number yet (the service gives it), an empty reference or notes
  // absent, anything else exactly as typed.
  static Voucher buildVoucher(const Input& input);
};

}  // namespace quellix
