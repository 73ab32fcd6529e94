#pragma once

#include <string_view>

namespace quellix {

// What an import does with a row whose SKU already belongs to a product of the organisation.
enum class DuplicateHandling {
  skip,       // the row is not imported
  update,     // the existing product takes the row's values
  createNew,  // a new product under the SKU followed by "-" and the time in milliseconds
};

// The value's name, as a row warning shows it: "skip", "update" or "createNew".
constexpr std::string_view duplicateHandlingName(DuplicateHandling handling) {
  switch (handling) {
    case DuplicateHandling::skip:
      return "skip";
    case DuplicateHandling::update:
      return "update";
    case DuplicateHandling::createNew:
      return "createNew";
  }
  return "skip";
}

}  // namespace quellix
