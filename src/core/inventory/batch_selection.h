#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/inventory/batch_pick.h"
#include "core/util/date_time.h"

namespace quellix {

// One batch a user picked for a cart line, in the line's own unit.
struct BatchSelection {
  int64_t stockEntryId = 0;
  std::string batchNumber;
  double quantity = 0;  // in the line's unit
  double unitCost = 0;  // the batch's cost per base unit when it was picked
  std::optional<DateTime> expiryDate;

  BatchSelection copyWith(double newQuantity) const {
    BatchSelection copy = *this;
    copy.quantity = newQuantity;
    return copy;
  }

  // The pick the stock engine takes: the quantity in base units, `baseFactor` base units to one
  // unit of the line.
  BatchPick toBatchPick(double baseFactor) const {
    BatchPick pick;
    pick.stockEntryId = stockEntryId;
    pick.quantity = quantity * baseFactor;
    pick.unitCost = unitCost;
    pick.batchNumber = batchNumber;
    pick.expiryDate = expiryDate;
    return pick;
  }
};

}  // namespace quellix
