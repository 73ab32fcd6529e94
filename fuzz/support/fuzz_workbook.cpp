/*
 * Builds workbook archives from loose parts and reads workbooks under given limits for the
 * spreadsheet fuzz targets. The parts target zips its input with zipParts() and passes the archive
 * to readWorkbook(), while the reader target passes its bytes there directly.
 */
#include "support/fuzz_workbook.h"

#include "core/inventory/xlsx/xlsx_reader.h"
#include "support/fuzz_backup.h"
#include "support/zip_builder.h"

namespace quellix::fuzz {

XlsxReadLimits tightLimits() {
  XlsxReadLimits limits;
  limits.maxEntries = 12;
  limits.maxEntryBytes = 6000;
  limits.maxCompressionRatio = 20;
  limits.ratioCheckFromBytes = 512;
  limits.maxCells = 40;
  limits.maxTextBytes = 300;
  return limits;
}

const std::vector<std::string>& workbookPartNames() {
  static const std::vector<std::string> names = {
      "_rels/.rels",          "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
      "xl/sharedStrings.xml", "xl/styles.xml",
  };
  return names;
}

std::string zipParts(const std::vector<std::pair<std::string, std::string_view>>& parts) {
  std::vector<testing::ZipEntry> entries;
  for (const auto& [name, data] : parts) {
    if (!name.empty()) entries.push_back({name, std::string(data), false});
  }
  return testing::buildZip(entries);
}

void readWorkbook(std::string_view bytes, const XlsxReadLimits& limits) {
  const XlsxReader reader(limits);
  expectOnlyQuellixErrors([&] {
    const auto sheet = reader.readFirstSheet(bytes);
    if (!sheet) return;
    // Rows count as places too, so empty rows cannot slip past the bound: 3 rows of 4 cells make 3
    // + 12 = 15 places.
    uint64_t places = sheet->rows.size();
    uint64_t text = 0;
    for (const auto& row : sheet->rows) {
      places += row.size();
      for (const auto& cell : row) text += cell.text.size();
    }
    if (places > limits.maxCells || text > limits.maxTextBytes) {
      // This aborts instead of throwing, so the surrounding wrapper cannot swallow it as an
      // expected refusal.
      unexpectedException("the sheet read holds more than the limits allow");
    }
  });
}

}  // namespace quellix::fuzz
