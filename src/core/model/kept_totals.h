#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/db/database.h"

namespace quellix {

// Counts and sums the list screens and the analytics cards read instead of scanning the
// documents, kept in step by SQLite triggers whatever code writes the rows (services, sync,
// backup restores, clears). They live beside the collections, not in them: backups neither
// carry nor need them, and a database that lacks them gets them built from its rows on open.
//
//   KeptCount          rows per table, organisation and kind (an invoice's type, a product's or
//                      a customer's active flag); expenses and vouchers have one kind
//   InvoicePartyTotal  grand totals per organisation, invoice type and party name of the counted
//                      invoices (confirmed, paid, partially paid) with a party name
//   SoldProductTotal   line totals per organisation and product name ("Unknown" for none) of the
//                      counted sale invoices' lines
class KeptTotals {
 public:
  // The kind under which an active product or customer is counted; inactive ones count under "".
  static constexpr const char* kActive = "active";

  // Creates the tables and their triggers when any is missing, filled from the rows already
  // stored, in one write transaction. Cheap when they exist. Not on a read-only database.
  static void ensure(db::Database& db);
  // Drops the tables and their triggers inside the caller's write transaction, for a bulk write
  // (a restore) that calls `ensure` before it commits: the totals are then built once from the
  // rows instead of by a trigger on every row deleted and inserted.
  static void dropForBulkWrite(db::Database& db);
  // Whether the tables and every current trigger are there (what `ensure` checks).
  static bool exists(db::Database& db);
  // Whether the tables are there, for readers: a cheap check (the triggers come and go with
  // them, in the transaction that makes them, and opening checks those).
  static bool available(db::Database& db);

  // The kept number of rows of `table` in the organisation with one of `kinds` (every kind when
  // none are given); none when the totals are missing (a read-only copy of old books).
  static std::optional<int64_t> count(db::Database& db, const std::string& table, const std::string& orgId,
                                      const std::vector<std::string>& kinds = {});
  // The same over every kind but `kinds`.
  static std::optional<int64_t> countExcept(db::Database& db, const std::string& table, const std::string& orgId,
                                            const std::vector<std::string>& kinds);
};

}  // namespace quellix
