#pragma once

#include <string_view>
#include <vector>

namespace quellix {

// Why stock is corrected outside trade. The label is what the form shows and what the stock
// entry's notes and the journal entry record.
enum class AdjustmentReason { damage, theft, wastage, found, correction, other };

std::string_view adjustmentReasonLabel(AdjustmentReason reason);
std::string_view adjustmentReasonDescription(AdjustmentReason reason);
// The reasons offered for a direction, in the order the form shows them.
const std::vector<AdjustmentReason>& adjustmentReasonsFor(bool increase);
// The reason a direction starts with: "Found" for an increase, "Damage" for a decrease.
AdjustmentReason defaultAdjustmentReason(bool increase);

}  // namespace quellix
