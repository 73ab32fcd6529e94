// Preview and import of a 5,000-product workbook: every row validated, then created with its
// vendor (40 of them), category (5) and opening stock, in one write transaction. Times are in
// seconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/accounting/accounting_service.h"
#include "core/inventory/import/excel_import_service.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/product_category_service.h"
#include "core/inventory/vendor_service.h"
#include "core/inventory/xlsx/product_import_template.h"
#include "core/inventory/xlsx/xlsx_writer.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"
#include "core/storage/app_directory_service.h"
#include "core/storage/local_storage_service.h"
#include "core/storage/repositories.h"
#include "core/util/clock.h"
#include "core/util/scheduler.h"

namespace {

using namespace quellix;

constexpr int kProducts = 5000;

// The template's header, then products filled in the way users do: names and codes as text,
// prices, quantities and barcodes as numbers. `vendors` distinct vendor names.
std::string catalogue(int vendors) {
  XlsxSheetContent content = ProductImportTemplate::content();
  content.rows.resize(1);
  const char* units[] = {"pcs", "kg", "box", "ltr"};
  const char* categories[] = {"Electronics", "Grocery", "Stationery", "Hardware", "Clothing"};
  for (int i = 0; i < kProducts; ++i) {
    const std::string n = std::to_string(i + 1);
    XlsxSheetContent::Row row;
    row.cells = {std::string("Product ") + n,
                 std::string("SKU-") + n,
                 std::string(units[i % 4]),
                 100.0 + i * 1.25,
                 130.0 + i * 1.5,
                 static_cast<double>(i % 50),
                 std::string("Vendor ") + std::to_string(i % vendors),
                 std::string(categories[i % 5]),
                 std::string("Brand ") + std::to_string(i % 25),
                 8901234500000.0 + i,
                 5.0,
                 0.0,
                 13.0,
                 std::string("8471"),
                 std::string(i % 3 == 0 ? "box" : ""),
                 i % 3 == 0 ? 12.0 : 1.0,
                 std::string("A product for the benchmark, number ") + n};
    content.rows.push_back(std::move(row));
  }
  return XlsxWriter::toBytes(content);
}

// A fresh organisation with the default chart and the import over it, in a new folder removed
// afterwards.
class Shop {
 public:
  Shop()
      : root_(std::filesystem::temp_directory_path() /
              ("quellix-import-bench-" + std::to_string(getpid()) + "-" + std::to_string(next_++))),
        folders_(UserFolders::underRoot(root_)),
        storage_(std::make_shared<LocalStorageService>(AppDirectoryService(folders_, fs_), &scheduler_, clock_)) {
    storage_->ensureInitializedWithDefaults(std::string("bench@example.com"), std::string("bench"));
    orgId_ = storage_->getOrganization()->orgId;
    auto accounting = std::make_shared<AccountingService>(storage_, nullptr, clock_);
    accounting->seedDefaultAccounts(orgId_);
    auto inventory = std::make_shared<InventoryService>(
        storage_, accounting, std::make_shared<LocalProductRepository>(storage_->database()), nullptr, clock_);
    import_ = std::make_unique<ExcelImportService>(
        storage_, inventory, std::make_shared<VendorService>(storage_, accounting, nullptr, clock_),
        std::make_shared<ProductCategoryService>(storage_, clock_));
  }
  ~Shop() {
    import_.reset();
    storage_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  ExcelImportService& import() { return *import_; }
  const std::string& orgId() const { return orgId_; }

 private:
  static inline int next_ = 0;
  std::filesystem::path root_;
  PosixFileSystem fs_;
  ManualScheduler scheduler_;
  FakeClock clock_{DateTime::local(2024, 6, 15, 10, 30)};
  UserFolders folders_;
  std::shared_ptr<LocalStorageService> storage_;
  std::unique_ptr<ExcelImportService> import_;
  std::string orgId_;
};

void report(benchmark::State& state, const ExcelImportResult& result, size_t bytes) {
  if (result.error || result.validRows != kProducts) state.SkipWithError("the import did not take every row");
  state.counters["rows"] = kProducts;
  state.counters["file_kB"] = static_cast<double>(bytes) / 1024;
}

// Reading the workbook and validating every row against an empty catalogue (the categories
// exist after the first run).
void BM_Preview5000Rows(benchmark::State& state) {
  const std::string bytes = catalogue(40);
  Shop shop;
  ExcelImportResult result;
  for (auto _ : state) result = shop.import().previewImport(bytes, shop.orgId(), ImportConfig{});
  report(state, result, bytes.size());
}
BENCHMARK(BM_Preview5000Rows)->Unit(benchmark::kSecond);

// The whole import into a new organisation each time: 5,000 products, 4,900 opening stocks
// with their journal entries, and `vendors` vendors with their ledgers.
void importInto(benchmark::State& state, int vendors) {
  const std::string bytes = catalogue(vendors);
  ExcelImportResult result;
  for (auto _ : state) {
    state.PauseTiming();
    auto shop = std::make_unique<Shop>();
    state.ResumeTiming();
    result = shop->import().executeImport(bytes, shop->orgId(), ImportConfig{});
    state.PauseTiming();
    shop.reset();
    state.ResumeTiming();
  }
  report(state, result, bytes.size());
}

void BM_Import5000Rows_40Vendors(benchmark::State& state) { importInto(state, 40); }
BENCHMARK(BM_Import5000Rows_40Vendors)->Unit(benchmark::kSecond)->Iterations(3);

// Every row a vendor of its own: the ledgers the opening stock postings look up grow to 5,000.
void BM_Import5000Rows_5000Vendors(benchmark::State& state) { importInto(state, kProducts); }
BENCHMARK(BM_Import5000Rows_5000Vendors)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
