#pragma once

#include <optional>
#include <string>

#include "core/model/product.h"

namespace quellix {

namespace db {
class Database;
}

// What the document a return names allows. A reference is free text, so only one that names a
// document of the organisation is held to it: a sale invoice for a sales return; a purchase
// invoice, or the supplier reference of quick purchases, for a purchase return. Against such a
// document a return is refused when the document was voided, when the product is not on it, or
// when the quantity exceeds what the document moved less what earlier returns against the same
// reference took back. Each answer is the sentence to show, or none when the return may go on.
class ReturnReferenceGuard {
 public:
  explicit ReturnReferenceGuard(db::Database& database) : database_(database) {}

  std::optional<std::string> salesReturnRefusal(const std::string& orgId, const Product& product,
                                                const std::optional<std::string>& reference, double quantity) const;
  std::optional<std::string> purchaseReturnRefusal(const std::string& orgId, const Product& product,
                                                   const std::optional<std::string>& reference, double quantity) const;

 private:
  db::Database& database_;
};

}  // namespace quellix
