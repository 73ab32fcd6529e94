// Reading a 5,000-product workbook the way the import does (the first sheet, every cell as
// text), and writing one. Times are in seconds.
#include <benchmark/benchmark.h>

#include <string>

#include "core/inventory/xlsx/product_import_template.h"
#include "core/inventory/xlsx/xlsx_reader.h"
#include "core/inventory/xlsx/xlsx_writer.h"

namespace {

using quellix::ProductImportTemplate;
using quellix::XlsxSheetContent;

constexpr int kProducts = 5000;

// The template's header, then products filled in the way users do: names and codes as text,
// prices, quantities and barcodes as numbers.
XlsxSheetContent catalogue() {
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
                 std::string("Vendor ") + std::to_string(i % 40),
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
  return content;
}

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
