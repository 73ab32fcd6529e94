// Backup export (plain and encrypted) and import of a synthetic organisation of 200,000 records:
// products, customers, ledgers, journal entries and invoices with two lines each, stock entries,
// notes and tracking orders. Prints the seconds of each run and the process's peak resident
// memory after it (getrusage ru_maxrss, which only grows: read the figures in order). Background
// work runs on threads, as in the program, so an import's emergency copy is written beside its
// reading of the file and its replacement of the books. After the imports every collection's
// rows are compared with those the file was exported from.
//
// With "--books DIR" the same runs go over a copy of books quellix_gen made (its user "gen")
// instead: the exports and restores of a real shop's books, whose encrypted backups are far
// longer than any one record's text may be.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "core/model/ledger_database.h"
#include "core/platform/memory_secure_store.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/app_directory_service.h"
#include "core/storage/backup_document.h"
#include "core/storage/local_storage_service.h"
#include "core/util/clock.h"
#include "core/util/error.h"
#include "core/util/thread_scheduler.h"
#include "support/books_argument.h"

namespace {

using namespace quellix;

constexpr int kProducts = 20'000;
constexpr int kCustomers = 10'000;
constexpr int kLedgers = 5'000;
constexpr int kJournalEntries = 60'000;
constexpr int kInvoices = 40'000;
constexpr int kStockEntries = 50'000;
constexpr int kNotes = 10'000;
constexpr int kTrackingOrders = 5'000;
constexpr int kRecords =
    kProducts + kCustomers + kLedgers + kJournalEntries + kInvoices + kStockEntries + kNotes + kTrackingOrders;
static_assert(kRecords == 200'000);

double peakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Books quellix_gen made, from "--books"; empty for the synthetic organisation.
std::filesystem::path booksFolder;

class Organisation {
 public:
  Organisation()
      : root_(std::filesystem::temp_directory_path() / ("quellix-backup-bench-" + std::to_string(getpid()))),
        folders_(UserFolders::underRoot(root_)),
        userId_(booksFolder.empty() ? "bench" : "gen"),
        storage_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), &scheduler_, clock_)) {
    if (!booksFolder.empty()) {
      std::filesystem::copy(booksFolder, root_, std::filesystem::copy_options::recursive);
    }
    storage_->setFileSystem(fs_);
    storage_->setSecureStore(secureStore_);
    storage_->ensureInitializedWithDefaults(userId_ + "@example.com", userId_);
    if (booksFolder.empty()) fill();
    records_ = countRecords();
  }
  ~Organisation() {
    storage_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path exportOnce(bool encrypt) {
    ExportDataOptions options;
    options.encryptOnDisk = encrypt;
    std::exception_ptr failure;
    std::filesystem::path written;
    storage_->exportData(options, [&](std::exception_ptr error, std::filesystem::path file) {
      failure = error;
      written = std::move(file);
    });
    scheduler_.runUntilIdle();
    if (failure) std::rethrow_exception(failure);
    return written;
  }

  void importOnce(const std::filesystem::path& file) {
    std::exception_ptr failure;
    storage_->importData(file, userId_, [&](std::exception_ptr error) { failure = error; });
    scheduler_.runUntilIdle();
    if (failure) std::rethrow_exception(failure);
  }

  int64_t journalEntries() { return storage_->database().collection<JournalEntry>().count(); }
  int64_t records() const { return records_; }

  // A digest of every row of every collection as its JSON form, in id order, read one row at a
  // time so that it adds nothing to the memory figures.
  uint64_t contentsDigest() {
    db::Database& db = storage_->database();
    uint64_t digest = 14695981039346656037ull;  // FNV-1a
    const auto mix = [&](std::string_view text) {
      for (const char c : text) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 1099511628211ull;
      }
    };
    forEachBackupSection([&]<typename T>(BackupSection<T> section) {
      mix(section.key);
      std::optional<T> row;
      const auto take = [&] {
        if (row) mix(row->toJson().dump());
      };
      db.select(db.info(std::type_index(typeid(T))), db.collection<T>().filter().spec(), [&]() -> void* {
        take();
        return &row.emplace();
      });
      take();
    });
    return digest;
  }

 private:
  void fill() {
    db::Database& db = storage_->database();
    const std::string org = storage_->getOrganization()->orgId;
    const DateTime start = DateTime::local(2023, 1, 1);
    auto at = [&](int i) { return start.addMicroseconds(int64_t{i} * 60'000'000); };
    db.write([&] {
      for (int i = 0; i < kLedgers; ++i) {
        Ledger l;
        l.orgId = org;
        l.name = "Ledger " + std::to_string(i);
        l.groupId = 1;
        l.currentBalance = i * 10.25;
        db.collection<Ledger>().put(l);
      }
      for (int i = 0; i < kProducts; ++i) {
        Product p;
        p.orgId = org;
        p.sku = "SKU-" + std::to_string(i);
        p.name = "Product number " + std::to_string(i);
        p.costPrice = 10.5 + i % 100;
        p.sellingPrice = 15.75 + i % 100;
        p.currentStock = i % 500;
        p.syncId = "sync-product-" + std::to_string(i);
        p.createdAt = p.updatedAt = at(i);
        db.collection<Product>().put(p);
      }
      for (int i = 0; i < kCustomers; ++i) {
        Customer c;
        c.orgId = org;
        c.name = "Customer " + std::to_string(i);
        c.phone = "98" + std::to_string(10'000'000 + i);
        c.currentBalance = i % 1000;
        db.collection<Customer>().put(c);
      }
      for (int i = 0; i < kJournalEntries; ++i) {
        JournalEntry e;
        e.orgId = org;
        e.date = e.createdAt = e.updatedAt = at(i);
        e.voucherNumber = "JE-" + std::to_string(i);
        e.narration = "Synthetic posting " + std::to_string(i);
        e.totalAmount = 100 + i % 900;
        e.lines = {JournalLine{1 + i % kLedgers, e.totalAmount, 0, std::nullopt},
                   JournalLine{1 + (i + 1) % kLedgers, 0, e.totalAmount, std::string("contra")}};
        db.collection<JournalEntry>().put(e);
      }
      for (int i = 0; i < kInvoices; ++i) {
        Invoice inv;
        inv.orgId = org;
        inv.invoiceNumber = std::to_string(1'700'000'000'000 + i);
        inv.status = InvoiceStatus::paid;
        inv.partyType = "customer";
        inv.partyId = 1 + i % kCustomers;
        inv.partyName = "Customer " + std::to_string(i % kCustomers);
        inv.date = inv.createdAt = inv.updatedAt = at(i);
        InvoiceLine line;
        line.productId = 1 + i % kProducts;
        line.productName = "Product number " + std::to_string(i % kProducts);
        line.quantity = 2;
        line.rate = 15.75;
        line.lineTotal = 31.5;
        inv.items = {line, line};
        inv.subtotal = inv.grandTotal = inv.paidAmount = 63;
        inv.paymentMethod = PaymentMethod::cash;
        db.collection<Invoice>().put(inv);
      }
      for (int i = 0; i < kStockEntries; ++i) {
        StockEntry s;
        s.orgId = org;
        s.productId = 1 + i % kProducts;
        s.type = StockEntryType::purchase;
        s.quantity = s.remainingQuantity = 10;
        s.unitCost = 10.5;
        s.totalValue = 105;
        s.batchNumber = "B-" + std::to_string(i);
        s.date = s.createdAt = at(i);
        db.collection<StockEntry>().put(s);
      }
      for (int i = 0; i < kNotes; ++i) {
        Note n;
        n.orgId = org;
        n.content = "Remember item " + std::to_string(i);
        n.date = n.createdAt = n.updatedAt = at(i);
        n.colorValue = 0xFFFDF4A3;
        n.syncId = "sync-note-" + std::to_string(i);
        db.collection<Note>().put(n);
      }
      for (int i = 0; i < kTrackingOrders; ++i) {
        TrackingOrder o;
        o.partyName = "Customer " + std::to_string(i);
        o.date = o.createdAt = o.updatedAt = at(i);
        o.orgId = org;
        o.items = {TrackingOrderItem{std::string("Curd"), 2, std::nullopt}};
        db.collection<TrackingOrder>().put(o);
      }
    });
  }

  int64_t countRecords() {
    int64_t count = 0;
    forEachBackupSection([&]<typename T>(BackupSection<T>) { count += storage_->database().collection<T>().count(); });
    return count;
  }

  std::filesystem::path root_;
  PosixFileSystem fs_;
  MemorySecureStore secureStore_;
  ThreadScheduler scheduler_;
  SystemClock clock_;
  UserFolders folders_;
  std::string userId_;
  std::shared_ptr<LocalStorageService> storage_;
  int64_t records_ = 0;
};

Organisation& organisation() {
  static Organisation instance;
  return instance;
}

std::filesystem::path lastPlainBackup;
std::filesystem::path lastEncryptedBackup;

void report(benchmark::State& state, const char* what, double seconds) {
  state.counters["records"] = static_cast<double>(organisation().records());
  state.counters["peak_rss_MiB"] = peakRssMiB();
  std::printf("%s: %.2f s, peak resident memory so far %.0f MiB\n", what, seconds, peakRssMiB());
}

void BM_ExportPlain(benchmark::State& state) {
  Organisation& org = organisation();
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    lastPlainBackup = org.exportOnce(false);
    report(state, "export", std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  state.counters["MiB_written"] = static_cast<double>(std::filesystem::file_size(lastPlainBackup)) / (1024.0 * 1024.0);
}

void BM_ExportEncrypted(benchmark::State& state) {
  Organisation& org = organisation();
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    lastEncryptedBackup = org.exportOnce(true);
    report(state, "encrypted export", std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
}

// Restores `file` over the books it was exported from, twice, and checks that the rows come back.
void importTwice(benchmark::State& state, const std::filesystem::path& file, const char* what) {
  Organisation& org = organisation();
  const int64_t entries = org.journalEntries();
  const uint64_t before = org.contentsDigest();
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    org.importOnce(file);
    report(state, what, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  if (org.journalEntries() != entries) state.SkipWithError("the import lost journal entries");
  if (org.contentsDigest() != before) state.SkipWithError("the imported rows differ from the exported ones");
}

// Includes the encrypted emergency copy of the records it replaces.
void BM_Import(benchmark::State& state) {
  if (lastPlainBackup.empty()) lastPlainBackup = organisation().exportOnce(false);
  importTwice(state, lastPlainBackup, "import");
}

// The restore of the program's own backups (automatic, cloud and emergency copies are encrypted).
void BM_ImportEncrypted(benchmark::State& state) {
  if (lastEncryptedBackup.empty()) lastEncryptedBackup = organisation().exportOnce(true);
  importTwice(state, lastEncryptedBackup, "encrypted import");
}

BENCHMARK(BM_ExportPlain)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ExportEncrypted)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Import)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ImportEncrypted)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  booksFolder = quellix::bench::takeBooksFolder(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
