#pragma once

#include <string>

#include "core/util/error.h"

namespace quellix {

// A ledger cannot be deleted because a customer or vendor keeps its balance in it; deleting it
// would leave the party pointing at nothing.
class LedgerInUseException : public Error {
 public:
  explicit LedgerInUseException(const std::string& message) : Error(message) {}
};

}  // namespace quellix
