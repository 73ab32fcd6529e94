#include "core/model/product_prices.h"

#include <cmath>

namespace quellix {

namespace {

std::optional<std::string> priceProblem(const char* field, double value) {
  if (!std::isfinite(value)) return std::string(field) + ": Invalid number";
  if (value < 0) return std::string(field) + ": Must not be negative";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> productPriceRefusal(const Product& product) {
  if (auto problem = priceProblem("Selling Price", product.sellingPrice)) return problem;
  return priceProblem("Cost Price", product.costPrice);
}

}  // namespace quellix
