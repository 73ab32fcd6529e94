// Reading a 5,000-product workbook the way the import does (the first sheet, every cell as
// text), and writing one. Times are in seconds.
#include <benchmark/benchmark.h>

#include <string>

#include "core/inventory/xlsx/product_import_template.h"
#include "core/inventory/xlsx/xlsx_reader.h"
#include "core/inventory/xlsx/xlsx_writer.h"
#include "support/product_catalogue.h"

namespace {

using quellix::ProductImportTemplate;
using quellix::XlsxSheetContent;

constexpr int kProducts = 5000;

XlsxSheetContent catalogue() { return quellix::bench::productCatalogue(kProducts, 40); }

void BM_ReadWorkbook5000Rows(benchmark::State& state) {
  const std::string bytes = quellix::XlsxWriter::toBytes(catalogue());
  const quellix::XlsxReader reader;
  size_t cells = 0;
  for (auto _ : state) {
    const std::optional<quellix::XlsxSheet> sheet = reader.readFirstSheet(bytes);
    cells = 0;
    for (const auto& row : sheet->rows) cells += row.size();
    benchmark::DoNotOptimize(cells);
  }
  state.counters["rows"] = kProducts;
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["file_kB"] = static_cast<double>(bytes.size()) / 1024;
}
BENCHMARK(BM_ReadWorkbook5000Rows)->Unit(benchmark::kSecond);

void BM_WriteWorkbook5000Rows(benchmark::State& state) {
  const XlsxSheetContent content = catalogue();
  for (auto _ : state) benchmark::DoNotOptimize(quellix::XlsxWriter::toBytes(content));
}
BENCHMARK(BM_WriteWorkbook5000Rows)->Unit(benchmark::kSecond);

void BM_WriteTemplate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ProductImportTemplate::bytes());
}
BENCHMARK(BM_WriteTemplate)->Unit(benchmark::kSecond);

}  // namespace
