/*
 * Turns a product into the texts of its list row, using ICU so that the initial is a whole
 * character and not a single UTF-8 byte.
 */
#include "core/screens/inventory/product_tile_text.h"

#include <unicode/unistr.h>

#include "core/util/number_text.h"

namespace quellix {

namespace {

std::string upperFirstCharacter(const std::string& text) {
  if (text.empty()) return "?";
  const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(text);
  // One code point, surrogate pairs included, upper-cased as a whole string (ß gives SS).
  icu::UnicodeString first = whole.tempSubString(0, whole.moveIndex32(0, 1));
  // Without an argument ICU follows its default locale, so the same name can give another initial
  // under another locale.
  first.toUpper();
  std::string out;
  first.toUTF8String(out);
  return out;
}

}  // namespace

ProductTileText ProductTileText::of(const Product& product) {
  ProductTileText text;
  text.title = product.name;
  text.initials = upperFirstCharacter(product.name);
  text.subtitle = "SKU: " + product.sku + " \u2022 Stock: " + shortestDoubleText(product.currentStock) + " " + product.unit;
  // The level itself counts as low: stock 5 with alert 5 is marked, stock 6 is not.
  text.lowStock = product.currentStock <= product.lowStockAlert;
  return text;
}

}  // namespace quellix
