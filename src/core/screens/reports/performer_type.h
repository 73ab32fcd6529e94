/*
 * Maps what a card ranks to its heading; a value outside the three enumerators falls past the
 * switch and gives an empty string.
 */
#pragma once

#include <string>

namespace quellix {

// What a top-performers card ranks.
enum class PerformerType { product, customer, vendor };

inline std::string performerCardTitle(PerformerType type) {
  switch (type) {
    case PerformerType::product:
      return "Top Selling Products";
    case PerformerType::customer:
      return "Top Customers";
    case PerformerType::vendor:
      return "Top Vendors";
  }
  return {};
}

}  // namespace quellix
