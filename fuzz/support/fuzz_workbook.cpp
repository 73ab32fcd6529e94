#include "support/fuzz_workbook.h"

#include <zip.h>

#include <stdexcept>

#include "core/inventory/xlsx/xlsx_reader.h"
#include "support/fuzz_backup.h"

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
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) throw std::runtime_error("zip buffer");
  zip_source_keep(buffer);
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (zip == nullptr) throw std::runtime_error("zip open");
  for (const auto& [name, data] : parts) {
    if (name.empty()) continue;
    zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) throw std::runtime_error("zip add");
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(zip) != 0) throw std::runtime_error("zip close");
  std::string bytes;
  if (zip_source_open(buffer) != 0) throw std::runtime_error("zip reopen");
  char chunk[16 * 1024];
  for (;;) {
    const zip_int64_t n = zip_source_read(buffer, chunk, sizeof chunk);
    if (n < 0) throw std::runtime_error("zip read");
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

void readWorkbook(std::string_view bytes, const XlsxReadLimits& limits) {
  const XlsxReader reader(limits);
  expectOnlyQuellixErrors([&] {
    const auto sheet = reader.readFirstSheet(bytes);
    if (!sheet) return;
    uint64_t places = sheet->rows.size();
    uint64_t text = 0;
    for (const auto& row : sheet->rows) {
      places += row.size();
      for (const auto& cell : row) text += cell.text.size();
    }
    if (places > limits.maxCells || text > limits.maxTextBytes) {
      unexpectedException("the sheet read holds more than the limits allow");
    }
  });
}

}  // namespace quellix::fuzz
