#include "core/model/ledger_database.h"

#include <exception>
#include <string>

#include "core/model/kept_totals.h"
#include "core/model/party_balances.h"
#include "core/model/product_search_log.h"
#include "core/model/stock_movement_counts.h"
#include "core/model/transaction_search_text.h"
#include "core/util/logger.h"

namespace quellix {

std::vector<std::shared_ptr<const db::SchemaBase>> allCollectionSchemas() {
  return {Organization::schema(), UserProfile::schema(),   AccountGroup::schema(),    Ledger::schema(),
          JournalEntry::schema(), Product::schema(),       ProductCategory::schema(), Vendor::schema(),
          Customer::schema(),     StockEntry::schema(),    Invoice::schema(),         Note::schema(),
          TeamMember::schema(),   TrackingOrder::schema(), Expense::schema(),         Voucher::schema(),
          Employee::schema(),     PayrollEntry::schema()};
}

std::unique_ptr<db::Database> openLedgerDatabase(const std::string& path, Scheduler* scheduler,
                                                 db::DatabaseOptions options) {
  options.formatVersion = kBooksFormatVersion;
  std::unique_ptr<db::Database> db = db::Database::open(path, allCollectionSchemas(), scheduler, options);
  // Books from an earlier version get the kept counts and totals they lack, in one transaction.
  // Without them the books still open: their readers count the rows themselves.
  try {
    if (!options.readOnly) {
      KeptTotals::ensure(*db);
      StockMovementCounts::ensure(*db);
      TransactionSearchText::ensure(*db);
      ProductSearchLog::ensure(*db);
    }
  } catch (const std::exception& e) {
    Logger::warning(std::string("The kept counts and totals could not be built: ") + e.what());
  }
  // Books kept before the parties followed their ledgers may show a debt twice, differently.
  try {
    if (!options.readOnly && !PartyBalances::reconciled(*db)) PartyBalances::reconcile(*db);
  } catch (const std::exception& e) {
    Logger::warning(std::string("The parties' balances could not be brought to their ledgers: ") + e.what());
  }
  return db;
}

}  // namespace quellix
