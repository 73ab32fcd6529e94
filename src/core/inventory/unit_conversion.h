#pragma once

#include <optional>
#include <string>

#include "core/model/product.h"

namespace quellix {

// A quantity and unit cost as entered, and the same in the product's base unit.
struct UnitConversion {
  std::string unit;  // the unit entered in
  double factor = 1;  // base units in one entered unit
  double quantity = 0;
  double unitCost = 0;
  double baseQuantity = 0;
  double baseUnitCost = 0;
  double total = 0;  // base unit cost × base quantity
};

// Base units in one `unit` of the product: its conversion factor when `unit` is its secondary
// unit (and not its base unit), else 1. Units compare exactly. A factor that is unset, not
// above 0 or not finite counts as 1, so no conversion can divide by zero.
double baseUnitFactor(const Product& product, const std::optional<std::string>& unit);

// Converts an entry in `unit` (the base unit when absent) to base units.
UnitConversion convertToBaseUnit(const Product& product, const std::optional<std::string>& unit, double quantity,
                                 double unitCost);

// How narrations show a converted quantity: "12.0 pcs" in the base unit, else
// "2.0 box (24.00 pcs)".
std::string quantityText(const Product& product, const UnitConversion& conversion);

}  // namespace quellix
