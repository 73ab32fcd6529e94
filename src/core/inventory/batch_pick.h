#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/util/date_time.h"
#include "core/util/json.h"

namespace quellix {

// One explicit batch choice handed from a batch picker to the stock engine, in the product's
// base unit. Its map form carries the keys "stockEntryId", "quantity", "unitCost",
// "batchNumber" and "expiryDate".
struct BatchPick {
  int64_t stockEntryId = 0;
  // How much to take from the batch, in base units.
  double quantity = 0;
  // The batch's cost per base unit as the picker showed it; the draw values the pick at this
  // figure, not at the batch's stored cost.
  double unitCost = 0;
  std::optional<std::string> batchNumber;
  std::optional<DateTime> expiryDate;

  // The batch number, or the batch's id when it has none: how messages name the batch.
  std::string label() const;

  Json toMap() const;
  // Reads the map form: "stockEntryId" must be an integer, "quantity" and "unitCost" any number.
  // Throws quellix::Error naming what is wrong.
  static BatchPick fromMap(const Json& map);
};

}  // namespace quellix
