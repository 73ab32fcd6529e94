#include "gen/book_services.h"

#include "core/model/ledger_day_totals.h"
#include "core/util/error.h"

namespace quellix::gen {

BookServices::BookServices(const std::filesystem::path& root, DateTime start, const std::string& userId)
    : clock_(start),
      folders_(UserFolders::underRoot(root)),
      storage_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), &scheduler_, clock_)) {
  storage_->ensureInitializedWithDefaults(userId + "@example.com", userId);
  const auto organization = storage_->getOrganization();
  if (!organization) throw Error("The organisation could not be created.");
  orgId_ = organization->orgId;
  // The statements read per-ledger day totals that triggers keep; the program sets them up the first
  // time it reports, the books here have them from the start so every posting pays for them.
  LedgerDayTotals::ensure(storage_->database());
  accounting_ = std::make_shared<AccountingService>(storage_, nullptr, clock_);
  inventory_ = std::make_shared<InventoryService>(
      storage_, accounting_, std::make_shared<LocalProductRepository>(storage_->database()), nullptr, clock_);
  customers_ = std::make_shared<CustomerService>(storage_, accounting_, nullptr, clock_);
  vendors_ = std::make_shared<VendorService>(storage_, accounting_, nullptr, clock_);
  invoices_ = std::make_shared<InvoiceService>(storage_, accounting_, inventory_,
                                               std::make_shared<LocalInvoiceRepository>(storage_->database()), nullptr);
  vouchers_ = std::make_shared<VoucherService>(storage_, accounting_, nullptr, clock_);
  expenses_ = std::make_shared<ExpenseService>(storage_, accounting_, nullptr, clock_);
  payroll_ = std::make_shared<PayrollService>(storage_, accounting_, nullptr, clock_);
  reports_ =
      std::make_shared<ReportsService>(storage_, std::make_shared<LocalJournalEntryRepository>(storage_->database()));
}

BookServices::~BookServices() {
  reports_.reset();
  payroll_.reset();
  expenses_.reset();
  vouchers_.reset();
  invoices_.reset();
  vendors_.reset();
  customers_.reset();
  inventory_.reset();
  accounting_.reset();
  storage_.reset();
}

std::filesystem::path BookServices::databaseFile() const { return storage_->database().path(); }

}  // namespace quellix::gen
