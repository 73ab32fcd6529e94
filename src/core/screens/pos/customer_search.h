#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/model/customer.h"

namespace quellix {
namespace db {
class Database;
}

// The organisation's active customers whose name contains `text` (any letter case) or whose phone
// contains it as typed, by name, at most `limit` of them. Searches the whole organisation, not a
// page of a list, so a cashier always finds an existing customer before typing a new one.
std::vector<Customer> searchPosCustomers(db::Database& database, const std::string& orgId, const std::string& text,
                                         size_t limit = 50);

}  // namespace quellix
