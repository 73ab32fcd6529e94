#include "core/inventory/unit_conversion.h"

#include <cmath>

#include "core/util/number_text.h"

namespace quellix {

double baseUnitFactor(const Product& product, const std::optional<std::string>& unit) {
  if (!unit || *unit == product.unit) return 1;
  if (!product.secondaryUnit || *unit != *product.secondaryUnit) return 1;
  const std::optional<double>& factor = product.conversionFactor;
  if (!factor || !std::isfinite(*factor) || *factor <= 0) return 1;
  return *factor;
}

UnitConversion convertToBaseUnit(const Product& product, const std::optional<std::string>& unit, double quantity,
                                 double unitCost) {
  UnitConversion c;
  c.unit = unit.value_or(product.unit);
  c.factor = baseUnitFactor(product, c.unit);
  c.quantity = quantity;
  c.unitCost = unitCost;
  c.baseQuantity = quantity * c.factor;
  c.baseUnitCost = unitCost / c.factor;
  c.total = c.baseUnitCost * c.baseQuantity;
  return c;
}

std::string quantityText(const Product& product, const UnitConversion& conversion) {
  if (conversion.unit == product.unit) return shortestDoubleText(conversion.baseQuantity) + " " + conversion.unit;
  return shortestDoubleText(conversion.quantity) + " " + conversion.unit + " (" +
         fixedDoubleText(conversion.baseQuantity, 2) + " " + product.unit + ")";
}

}  // namespace quellix
