#include "core/screens/pos/shown_failure_text.h"

#include "core/db/errors.h"

namespace quellix {

std::string shownFailureText(const std::exception& failure) {
  if (dynamic_cast<const db::UniqueConstraintError*>(&failure) != nullptr ||
      dynamic_cast<const db::StorageError*>(&failure) != nullptr) {
    return "The changes could not be stored. Please try again.";
  }
  return failure.what();
}

}  // namespace quellix
