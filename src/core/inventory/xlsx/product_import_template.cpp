#include "core/inventory/xlsx/product_import_template.h"

#include "core/inventory/xlsx/xlsx_writer.h"

namespace quellix {

XlsxSheetContent ProductImportTemplate::content() {
  XlsxSheetContent sheet;
  sheet.name = std::string(kSheetName);
  sheet.columnWidths = {{0, 25}, {1, 18}, {16, 30}};
  XlsxSheetContent::Row header;
  header.style.bold = true;
  header.style.background = kHeaderBackground;
  for (std::string_view text : kHeaders) header.cells.emplace_back(std::string(text));
  XlsxSheetContent::Row example;
  for (std::string_view text : kExample) example.cells.emplace_back(std::string(text));
  sheet.rows = {std::move(header), std::move(example)};
  return sheet;
}

std::string ProductImportTemplate::bytes() { return XlsxWriter::toBytes(content()); }

std::filesystem::path ProductImportTemplate::saveToFolder(FileSystem& files, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFileName;
  XlsxWriter::saveToFile(files, file, content());
  return file;
}

}  // namespace quellix
