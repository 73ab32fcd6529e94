#pragma once

#include <string>

#include "core/util/error.h"

namespace quellix::db {

// A put would give a unique index two records with the same key. The transaction the put
// ran in is abandoned as a whole.
class UniqueConstraintError : public Error {
 public:
  explicit UniqueConstraintError(const std::string& message) : Error(message) {}
};

// Any other failure of the storage engine (disk full, damaged file, database too large).
class StorageError : public Error {
 public:
  explicit StorageError(const std::string& message) : Error(message) {}
};

}  // namespace quellix::db
