#pragma once

#include <string>

#include "core/model/product.h"

namespace quellix {

// The texts and marking of one product row, apart from its price (the organisation's money format).
struct ProductTileText {
  std::string title;
  // The name's first character, upper-cased; "?" for a product without a name.
  std::string initials;
  // "SKU: <sku> • Stock: <stock> <unit>", the stock in its shortest exact decimal form.
  std::string subtitle;
  // At or below the alert level, whatever the level: a product with level 0 and no stock is marked.
  bool lowStock = false;

  static ProductTileText of(const Product& product);
};

}  // namespace quellix
