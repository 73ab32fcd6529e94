#pragma once

#include <string>
#include <vector>

#include "core/model/product.h"

namespace quellix {

// One entry of the unit dialog: a unit the line can be sold in.
struct UnitChoice {
  std::string unit;
  double unitPrice = 0;  // the selling price of one `unit`
  double factor = 1;     // base units in one `unit`
  bool secondary = false;
  bool enabled = false;  // the stock still available covers one `unit`

  // The base unit first, then the secondary unit when the product has one. A missing conversion
  // factor counts as 1.
  static std::vector<UnitChoice> forProduct(const Product& product, double available);
  // "<price> per box (12 pcs)" for the secondary unit, "<price> per pcs" for the base unit.
  std::string subtitle(const std::string& formattedPrice, const std::string& baseUnit) const;
};

}  // namespace quellix
