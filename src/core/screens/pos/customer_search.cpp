/*
 * Looks up customers for the sale with one database query, filtered, sorted and limited there.
 */
#include "core/screens/pos/customer_search.h"

#include "core/db/database.h"

namespace quellix {

std::vector<Customer> searchPosCustomers(db::Database& database, const std::string& orgId, const std::string& text,
                                         size_t limit) {
  // Any name contains the empty string, so without this a blank field would list customers
  // unasked.
  if (text.empty()) return {};
  // The group keeps the "or" inside brackets; otherwise a phone match could escape the
  // organisation and active conditions.
  return database.collection<Customer>()
      .filter()
      .orgIdEqualTo(orgId)
      .isActiveEqualTo()
      .group([&](CustomerQuery& q) { q.nameContains(text).or_().phoneContains(text); })
      .sortByName()
      .limit(static_cast<int64_t>(limit))
      .findAll();
}

}  // namespace quellix
