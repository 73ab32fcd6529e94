#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/accounting/accounting_service.h"
#include "core/accounting/expense_service.h"
#include "core/accounting/payroll_service.h"
#include "core/accounting/reports_service.h"
#include "core/accounting/voucher_service.h"
#include "core/inventory/customer_service.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/invoices/invoice_service.h"
#include "core/inventory/vendor_service.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/repositories.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"

namespace quellix::gen {

// One user's books under `root` (created or reopened), with every posting service wired over the
// same database, a clock the caller moves, and nobody signed in (postings say "System").
class BookServices {
 public:
  BookServices(const std::filesystem::path& root, DateTime start, const std::string& userId = "gen");
  ~BookServices();
  BookServices(const BookServices&) = delete;
  BookServices& operator=(const BookServices&) = delete;

  LocalStorageService& storage() { return *storage_; }
  db::Database& db() { return storage_->database(); }
  const std::string& orgId() const { return orgId_; }
  // The database file itself.
  std::filesystem::path databaseFile() const;
  FakeClock& clock() { return clock_; }

  AccountingService& accounting() { return *accounting_; }
  InventoryService& inventory() { return *inventory_; }
  CustomerService& customers() { return *customers_; }
  VendorService& vendors() { return *vendors_; }
  InvoiceService& invoices() { return *invoices_; }
  VoucherService& vouchers() { return *vouchers_; }
  ExpenseService& expenses() { return *expenses_; }
  PayrollService& payroll() { return *payroll_; }
  ReportsService& reports() { return *reports_; }

 private:
  PosixFileSystem fs_;
  ManualScheduler scheduler_;
  FakeClock clock_;
  UserFolders folders_;
  std::shared_ptr<LocalStorageService> storage_;
  std::string orgId_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<InventoryService> inventory_;
  std::shared_ptr<CustomerService> customers_;
  std::shared_ptr<VendorService> vendors_;
  std::shared_ptr<InvoiceService> invoices_;
  std::shared_ptr<VoucherService> vouchers_;
  std::shared_ptr<ExpenseService> expenses_;
  std::shared_ptr<PayrollService> payroll_;
  std::shared_ptr<ReportsService> reports_;
};

}  // namespace quellix::gen
