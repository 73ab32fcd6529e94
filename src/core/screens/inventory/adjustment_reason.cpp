/*
 * Maps each stock adjustment reason to its label and description, and decides which reasons go
 * with an increase or a decrease. The texts are string literals, so the returned views stay valid
 * for the whole run. `correction` and `other` are offered in both directions.
 */
#include "core/screens/inventory/adjustment_reason.h"

namespace quellix {

std::string_view adjustmentReasonLabel(AdjustmentReason reason) {
  switch (reason) {
    case AdjustmentReason::damage:
      return "Damage";
    case AdjustmentReason::theft:
      return "Theft";
    case AdjustmentReason::wastage:
      return "Wastage";
    case AdjustmentReason::found:
      return "Found";
    case AdjustmentReason::correction:
      return "Correction";
    case AdjustmentReason::other:
      return "Other";
  }
  // Reached only by a value outside the enumerators; without it the function would end with no
  // result.
  return "Other";
}

std::string_view adjustmentReasonDescription(AdjustmentReason reason) {
  switch (reason) {
    case AdjustmentReason::damage:
      return "Goods damaged or spoiled";
    case AdjustmentReason::theft:
      return "Stock lost due to theft";
    case AdjustmentReason::wastage:
      return "Expired or wasted goods";
    case AdjustmentReason::found:
      return "Stock found during audit";
    case AdjustmentReason::correction:
      return "Physical count correction";
    case AdjustmentReason::other:
      return "Other adjustment reason";
  }
  return "Other adjustment reason";
}

const std::vector<AdjustmentReason>& adjustmentReasonsFor(bool increase) {
  // Both lists are built once, on first use, and live until the program ends, so callers may keep
  // the reference.
  static const std::vector<AdjustmentReason> increases = {AdjustmentReason::found, AdjustmentReason::correction,
                                                          AdjustmentReason::other};
  static const std::vector<AdjustmentReason> decreases = {AdjustmentReason::damage, AdjustmentReason::theft,
                                                          AdjustmentReason::wastage, AdjustmentReason::correction,
                                                          AdjustmentReason::other};
  return increase ? increases : decreases;
}

AdjustmentReason defaultAdjustmentReason(bool increase) {
  // Each default is also the first reason in its direction's list; keep it in that list, or a form
  // would start with a choice it does not offer.
  return increase ? AdjustmentReason::found : AdjustmentReason::damage;
}

}  // namespace quellix
