// The process the crash test kills: opens the books under ROOT and posts sales until it is
// killed, restocking from a vendor when a product runs low and now and then picking a batch by hand. After each sale is
// stored it appends the sale's number to LOG, so a number in LOG is a sale that was reported done.
// It also writes backups, and imports two of them in turn until it is killed (or COUNT times),
// appending "replacing old" (or new) to LOG when the import starts writing and "imported old" (or new)
// when it is done.
//
//   quellix_crash_child setup ROOT
//   quellix_crash_child sell ROOT SEED LOG
//   quellix_crash_child export ROOT FILE
//   quellix_crash_child import ROOT LOG OLD NEW [COUNT]
//       Imports NEW into books without sales, OLD into books with some, so that every import
//       changes the books.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/accounting/well_known_accounts.h"
#include "core/model/customer.h"
#include "core/model/invoice.h"
#include "core/model/organization.h"
#include "core/model/product.h"
#include "core/model/stock_entry.h"
#include "core/model/vendor.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/app_directory_service.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "gen/book_services.h"

namespace {

using namespace quellix;
using namespace quellix::gen;

constexpr int kProducts = 8;
constexpr int kCustomers = 5;
constexpr const char* kBank = "Nabil Bank";

void setUp(BookServices& books) {
  Organization org = *books.storage().getOrganization();
  org.inventoryValuationMethod = InventoryValuationMethod::fifo;
  books.storage().saveOrganization(org);
  books.accounting().seedDefaultAccounts(books.orgId());
  Ledger bank;
  bank.orgId = books.orgId();
  bank.name = kBank;
  bank.groupId = books.accounting().findGroupByName(books.orgId(), accounts::kCurrentAssets)->id;
  books.accounting().createLedger(bank);
  for (int i = 0; i < kCustomers; ++i) {
    Customer c;
    c.orgId = books.orgId();
    c.name = "Customer " + std::to_string(i + 1);
    c.openingBalance = i == 0 ? 250 : 0;
    c.currentBalance = c.openingBalance;
    books.customers().createCustomer(c);
  }
  Vendor v;
  v.orgId = books.orgId();
  v.name = "Supplier";
  books.vendors().createVendor(v);
  for (int i = 0; i < kProducts; ++i) {
    Product p;
    p.orgId = books.orgId();
    p.sku = "P" + std::to_string(i + 1);
    p.name = "Product " + std::to_string(i + 1);
    p.costPrice = 10 + i;
    p.sellingPrice = 15 + i;
    const Product stored = books.inventory().createProduct(p);
    OpeningStockRequest opening;
    opening.orgId = books.orgId();
    opening.productId = stored.id;
    opening.quantity = 40;
    opening.unitCost = stored.costPrice;
    opening.batchNumber = "OPEN-" + std::to_string(i + 1);
    books.inventory().recordOpeningStock(opening);
    books.clock().advanceMilliseconds(1);
  }
}

DateTime systemNow() { return SystemClock().now(); }

int openLog(const char* path) {
  const int log = ::open(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (log < 0) throw std::runtime_error(std::string("cannot open ") + path);
  return log;
}

void appendLine(int log, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(log, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write the log");
  }
}

// The books' storage with backups enabled and no worker thread, so that exports and imports run
// to their end inside the call.
class BackupStorage {
 public:
  explicit BackupStorage(const std::filesystem::path& root)
      : folders_(UserFolders::underRoot(root)),
        storage_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), nullptr, clock_)) {
    storage_->setFileSystem(fs_);
    storage_->setSecureStore(secureStore_);
    storage_->ensureInitializedWithDefaults(std::string(kUser) + "@example.com", std::string(kUser));
  }

  LocalStorageService& storage() { return *storage_; }

  std::filesystem::path exportPlain() {
    std::exception_ptr failure;
    std::filesystem::path written;
    storage_->exportData(ExportDataOptions{}, [&](std::exception_ptr error, std::filesystem::path file) {
      failure = error;
      written = std::move(file);
    });
    if (failure) std::rethrow_exception(failure);
    return written;
  }

  void import(const std::filesystem::path& file) {
    std::exception_ptr failure;
    storage_->importData(file, kUser, [&](std::exception_ptr error) { failure = error; });
    if (failure) std::rethrow_exception(failure);
  }

  static constexpr const char* kUser = "crash";

 private:
  PosixFileSystem fs_;
  MemorySecureStore secureStore_;
  SystemClock clock_;
  UserFolders folders_;
  std::shared_ptr<LocalStorageService> storage_;
};

// Set while an import runs; the first row it writes is told to the log, so the driver knows the
// replacing transaction has begun.
struct ImportProgress {
  int log = -1;
  bool importing = false;
  bool told = false;
  std::string line;  // "replacing old\n" or "replacing new\n"
};

void onRowWritten(void* data, int, const char*, const char*, sqlite3_int64) {
  auto* progress = static_cast<ImportProgress*>(data);
  if (!progress->importing || progress->told) return;
  progress->told = true;
  // Inside SQLite nothing may throw; a line lost here only makes the driver wait and fail.
  [[maybe_unused]] const ssize_t written = ::write(progress->log, progress->line.data(), progress->line.size());
}

void importInTurn(const std::filesystem::path& root, const char* logPath, const std::filesystem::path& oldBooks,
                  const std::filesystem::path& newBooks, long count) {
  BackupStorage books(root);
  ImportProgress progress;
  progress.log = openLog(logPath);
  db::Database& database = books.storage().database();
  sqlite3_update_hook(database.handle(), &onRowWritten, &progress);
  for (long done = 0; count < 0 || done < count; ++done) {
    const bool hasSales = database.collection<Invoice>().count() > 0;
    progress.importing = true;
    progress.told = false;
    const char* which = hasSales ? "old" : "new";
    progress.line = std::string("replacing ") + which + "\n";
    books.import(hasSales ? oldBooks : newBooks);
    progress.importing = false;
    appendLine(progress.log, std::string("imported ") + which);
  }
}

[[noreturn]] void sell(BookServices& books, uint64_t seed, const char* logPath) {
  const int log = openLog(logPath);
  std::mt19937_64 random(seed);
  const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto customers = books.customers().getCustomers(books.orgId());
  const auto vendors = books.vendors().getVendors(books.orgId());
  const auto products = books.inventory().getProducts(books.orgId());
  const int64_t bank = books.accounting().findLedgerByName(books.orgId(), kBank)->id;
  for (;;) {
    books.clock().set(std::max(systemNow(), books.clock().now().addMicroseconds(1000)));
    std::vector<InvoiceLine> lines;
    double subtotal = 0;
    const int count = between(1, 3);
    for (int k = 0; k < count; ++k) {
      const Product& listed = products[static_cast<size_t>(between(0, kProducts - 1))];
      if (std::any_of(lines.begin(), lines.end(), [&](const InvoiceLine& l) { return l.productId == listed.id; })) {
        continue;
      }
      const double quantity = between(1, 3);
      if (books.inventory().getProductById(listed.id)->currentStock < quantity + 0.001) {
        PurchaseRequest restock;
        restock.orgId = books.orgId();
        restock.productId = listed.id;
        restock.quantity = between(20, 60);
        restock.unitCost = listed.costPrice + between(0, 3);
        restock.vendorId = vendors.front().id;
        restock.batchNumber = "B" + std::to_string(books.clock().now().millisecondsSinceEpoch());
        books.inventory().recordPurchase(restock);
        books.clock().advanceMilliseconds(1);
      }
      InvoiceLine line;
      line.productId = listed.id;
      line.productName = listed.name;
      line.quantity = quantity;
      line.rate = listed.sellingPrice;
      line.lineTotal = quantity * listed.sellingPrice;
      lines.push_back(line);
      subtotal += line.lineTotal;
    }
    Invoice invoice;
    invoice.orgId = books.orgId();
    invoice.type = InvoiceType::sale;
    invoice.date = books.clock().now();
    invoice.invoiceNumber = std::to_string(invoice.date.millisecondsSinceEpoch());
    invoice.subtotal = subtotal;
    invoice.taxableAmount = subtotal;
    invoice.taxAmount = between(0, 1) ? subtotal * 13 / 100 : 0;
    invoice.grandTotal = invoice.taxableAmount + invoice.taxAmount;
    std::vector<PaymentAllocation> allocations;
    switch (between(0, 2)) {
      case 0:  // walk-in, paid in full, partly by bank
        invoice.partyType = "walkin";
        allocations = {{PaymentMethod::cash, invoice.grandTotal - 5, std::nullopt}, {PaymentMethod::bank, 5, bank}};
        break;
      case 1:  // a customer paying half
        invoice.partyType = "customer";
        invoice.partyId = customers[static_cast<size_t>(between(0, kCustomers - 1))].id;
        allocations = {{PaymentMethod::cash, invoice.grandTotal / 2, std::nullopt}};
        break;
      default:  // on credit
        invoice.partyType = "customer";
        invoice.partyId = customers[static_cast<size_t>(between(0, kCustomers - 1))].id;
        break;
    }
    // Now and then the cashier picks the first product's batch by hand; FIFO draws whatever the pick
    // leaves of the line.
    std::optional<InvoiceService::BatchPicks> picks;
    if (between(0, 2) == 0) {
      const int64_t productId = *lines.front().productId;
      const auto batches = books.inventory().getAvailableBatches(books.orgId(), productId);
      if (!batches.empty()) {
        const StockEntry& batch = batches.back();
        BatchPick pick;
        pick.stockEntryId = batch.id;
        pick.quantity = std::min(lines.front().quantity, batch.remainingQuantity);
        pick.unitCost = batch.unitCost;
        pick.batchNumber = batch.batchNumber;
        picks = InvoiceService::BatchPicks{{productId, {pick}}};
      }
    }
    books.invoices().createSaleInvoice(invoice, lines, picks, allocations);
    appendLine(log, invoice.invoiceNumber);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "setup" && argc == 3) {
      BookServices books(argv[2], systemNow(), "crash");
      setUp(books);
      return 0;
    }
    if (mode == "sell" && argc == 5) {
      BookServices books(argv[2], systemNow(), "crash");
      sell(books, std::stoull(argv[3]), argv[4]);
    }
    if (mode == "export" && argc == 4) {
      BackupStorage books(argv[2]);
      std::filesystem::copy_file(books.exportPlain(), argv[3], std::filesystem::copy_options::overwrite_existing);
      return 0;
    }
    if (mode == "import" && (argc == 6 || argc == 7)) {
      importInTurn(argv[2], argv[3], argv[4], argv[5], argc == 7 ? std::stol(argv[6]) : -1);
      return 0;
    }
    std::fprintf(stderr,
                 "usage: quellix_crash_child setup ROOT | sell ROOT SEED LOG | export ROOT FILE"
                 " | import ROOT LOG OLD NEW [COUNT]\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quellix_crash_child: %s\n", e.what());
    return 1;
  }
}
