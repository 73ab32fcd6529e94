#pragma once

#include <optional>
#include <string>

#include "core/model/product.h"

namespace quellix {

// Why a product cannot carry its selling price or cost price, in the product form's words
// ("Selling Price: Must not be negative"), or nothing. A price is a finite number not below
// zero: a negative one would sell at a credit to the buyer or value stock below nothing, and an
// infinite or undefined one spoils every total built on it. Every door that stores a product
// (creation, edits, the spreadsheet import, the catalogue's sync) asks this one question.
std::optional<std::string> productPriceRefusal(const Product& product);

}  // namespace quellix
