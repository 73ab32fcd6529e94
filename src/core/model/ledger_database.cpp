#include "core/model/ledger_database.h"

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
  return db::Database::open(path, allCollectionSchemas(), scheduler, options);
}

}  // namespace quellix
