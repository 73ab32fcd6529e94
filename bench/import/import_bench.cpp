// Preview and import of a 5,000-product workbook: every row validated, then created with its
// vendor (40 of them), category (5) and opening stock, in one write transaction. Times are in
// seconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/accounting/accounting_service.h"
#include "core/inventory/import/excel_import_service.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/product_category_service.h"
#include "core/inventory/vendor_service.h"
#include "core/inventory/xlsx/xlsx_writer.h"
#include "core/storage/repositories.h"
#include "support/bench_storage.h"
#include "support/product_catalogue.h"

namespace {

using namespace quellix;

constexpr int kProducts = 5000;

std::string catalogue(int vendors) {
  return XlsxWriter::toBytes(bench::productCatalogue(kProducts, vendors));
}

// A fresh organisation with the default chart and the import over it, in a new folder removed
// afterwards.
class Shop {
 public:
  Shop() {
    const auto& storage = books_.storage();
    auto accounting = std::make_shared<AccountingService>(storage, nullptr, books_.clock());
    accounting->seedDefaultAccounts(books_.orgId());
    auto inventory = std::make_shared<InventoryService>(
        storage, accounting, std::make_shared<LocalProductRepository>(books_.db()), nullptr, books_.clock());
    import_ = std::make_unique<ExcelImportService>(
        storage, inventory, std::make_shared<VendorService>(storage, accounting, nullptr, books_.clock()),
        std::make_shared<ProductCategoryService>(storage, books_.clock()));
  }

  ExcelImportService& import() { return *import_; }
  const std::string& orgId() const { return books_.orgId(); }

 private:
  bench::BenchStorage books_{"import"};
  std::unique_ptr<ExcelImportService> import_;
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
