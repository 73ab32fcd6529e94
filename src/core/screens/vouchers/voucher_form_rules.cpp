/*
 * Holds the decisions behind the voucher form as functions without state, so the form can ask them
 * in any order. The ledger choices come from the two lists passed in, the ledger check works on
 * optional picks, and the voucher is assembled field by field from the input without checking it
 * again. Whoever calls buildVoucher must therefore have validated the amount and the ledgers
 * first.
 */
#include "core/screens/vouchers/voucher_form_rules.h"

#include "core/util/case_fold.h"

namespace quellix {

std::vector<Ledger> VoucherFormRules::oppositeChoices(VoucherType type, const std::vector<Ledger>& allLedgers,
                                                      const std::vector<Ledger>& cashBankLedgers) {
  if (type == VoucherType::contra) return cashBankLedgers;
  std::vector<Ledger> out;
  out.reserve(allLedgers.size());
  for (const Ledger& ledger : allLedgers) {
    // The comparison is exact and minds case: "Petty Cash" and "cash" stay in the list.
    if (ledger.name != "Cash" && ledger.name != "Bank") out.push_back(ledger);
  }
  return out;
}

bool VoucherFormRules::matches(const Ledger& ledger, std::string_view typed) {
  return typed.empty() || containsIgnoringCase(ledger.name, typed);
}

VoucherFormRules::LedgerProblem VoucherFormRules::checkLedgers(const std::optional<Ledger>& main,
                                                               const std::optional<Ledger>& opposite) {
  if (!main || !opposite) return LedgerProblem::missing;
  // Identity goes by id, so two different ledgers that share a name may be paired.
  if (main->id == opposite->id) return LedgerProblem::same;
  return LedgerProblem::none;
}

Voucher VoucherFormRules::buildVoucher(const Input& input) {
  Voucher voucher;
  voucher.orgId = input.orgId;
  voucher.voucherNumber.clear();
  voucher.type = input.type;
  voucher.date = input.date;
  voucher.amount = input.amount;
  voucher.mainLedgerId = input.mainLedgerId;
  voucher.oppositeLedgerId = input.oppositeLedgerId;
  if (!input.reference.empty()) voucher.referenceNumber = input.reference;
  if (!input.notes.empty()) voucher.notes = input.notes;
  voucher.isCancelled = false;
  return voucher;
}

}  // namespace quellix
