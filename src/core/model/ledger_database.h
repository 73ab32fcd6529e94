#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/db/collection.h"
#include "core/db/database.h"
#include "core/model/account_group.h"
#include "core/model/customer.h"
#include "core/model/employee.h"
#include "core/model/expense.h"
#include "core/model/invoice.h"
#include "core/model/journal_entry.h"
#include "core/model/ledger.h"
#include "core/model/note.h"
#include "core/model/organization.h"
#include "core/model/payroll_entry.h"
#include "core/model/product.h"
#include "core/model/product_category.h"
#include "core/model/stock_entry.h"
#include "core/model/team_member.h"
#include "core/model/tracking_order.h"
#include "core/model/user_profile.h"
#include "core/model/vendor.h"
#include "core/model/voucher.h"
#include "core/util/scheduler.h"

namespace quellix {

// An open user database seen through its eighteen collections, under their accessor names. A
// light view: it does not own the database and must not outlive it.
class LedgerDatabase {
 public:
  explicit LedgerDatabase(db::Database& db) : db_(&db) {}

  db::Database& database() const { return *db_; }

  // Runs `work` in one write transaction, joining the one already open.
  template <typename F>
  auto write(F&& work) const {
    return db_->write(std::forward<F>(work));
  }

  db::Collection<Organization> organizations() const { return db_->collection<Organization>(); }
  db::Collection<UserProfile> userProfiles() const { return db_->collection<UserProfile>(); }
  db::Collection<AccountGroup> accountGroups() const { return db_->collection<AccountGroup>(); }
  db::Collection<Ledger> ledgers() const { return db_->collection<Ledger>(); }
  db::Collection<JournalEntry> journalEntrys() const { return db_->collection<JournalEntry>(); }
  db::Collection<Product> products() const { return db_->collection<Product>(); }
  db::Collection<ProductCategory> productCategorys() const { return db_->collection<ProductCategory>(); }
  db::Collection<Vendor> vendors() const { return db_->collection<Vendor>(); }
  db::Collection<Customer> customers() const { return db_->collection<Customer>(); }
  db::Collection<StockEntry> stockEntrys() const { return db_->collection<StockEntry>(); }
  db::Collection<Invoice> invoices() const { return db_->collection<Invoice>(); }
  db::Collection<Note> notes() const { return db_->collection<Note>(); }
  db::Collection<TeamMember> teamMembers() const { return db_->collection<TeamMember>(); }
  db::Collection<TrackingOrder> trackingOrders() const { return db_->collection<TrackingOrder>(); }
  db::Collection<Expense> expenses() const { return db_->collection<Expense>(); }
  db::Collection<Voucher> vouchers() const { return db_->collection<Voucher>(); }
  db::Collection<Employee> employees() const { return db_->collection<Employee>(); }
  db::Collection<PayrollEntry> payrollEntrys() const { return db_->collection<PayrollEntry>(); }

 private:
  db::Database* db_;
};

// The schemas of the eighteen collections, in the order the database opens them.
std::vector<std::shared_ptr<const db::SchemaBase>> allCollectionSchemas();

// The format of the books this version writes, kept in the file. Raise it whenever books
// written by this version could be misread or spoilt by an older one; opening brings books of a
// lower format up to it, and refuses books of a higher one unwritten.
inline constexpr int64_t kBooksFormatVersion = 1;

// Opens (creating when needed) a user's database at `path` with the eighteen collections, of
// format kBooksFormatVersion; watchers are told through `scheduler`.
std::unique_ptr<db::Database> openLedgerDatabase(const std::string& path, Scheduler* scheduler,
                                                 db::DatabaseOptions options = {});

}  // namespace quellix
