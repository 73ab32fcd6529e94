#include "core/screens/pos/unit_choice.h"

#include "core/screens/pos/pos_money.h"

namespace quellix {

std::vector<UnitChoice> UnitChoice::forProduct(const Product& product, double available) {
  std::vector<UnitChoice> choices;
  choices.push_back({product.unit, product.sellingPrice, 1, false, available >= 1});
  if (product.secondaryUnit) {
    const double factor = product.conversionFactor.value_or(1.0);
    choices.push_back({*product.secondaryUnit, product.sellingPrice * factor, factor, true, available >= factor});
  }
  return choices;
}

std::string UnitChoice::subtitle(const std::string& formattedPrice, const std::string& baseUnit) const {
  std::string text = formattedPrice + " per " + unit;
  if (secondary) text += " (" + shortQuantityText(factor) + " " + baseUnit + ")";
  return text;
}

}  // namespace quellix
