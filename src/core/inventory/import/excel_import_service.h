#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/inventory/import/excel_import_result.h"
#include "core/inventory/import/import_column_map.h"
#include "core/inventory/import/import_config.h"
#include "core/inventory/import/import_row_result.h"
#include "core/inventory/xlsx/xlsx_cell.h"
#include "core/inventory/xlsx/xlsx_reader.h"

namespace quellix {

class FileSystem;
class InventoryService;
class LocalStorageService;
class ProductCategoryService;
class VendorService;

// Brings a product list into the catalogue from an .xlsx workbook: recognises the columns by
// their headers, validates every row into a product, previews the outcome, and imports it,
// creating products (or updating or re-numbering those whose SKU exists), missing vendors and
// categories, and opening stock. Also writes the template workbook users fill in.
//
// Neither a preview nor an import fails as a call: a failure of the whole file comes back in
// the result's `error`, a failure of one row in that row's `error`.
//
// An import is one write transaction: every row is checked before anything of it is written,
// so a row that cannot be imported fails alone and writes nothing, and watchers of the
// products, stock, ledgers, vendors and categories recompute once per import. A failure
// inside the transaction itself (the database refusing a write) undoes the whole import, and
// the result says so in its `error`.
class ExcelImportService {
 public:
  // `files` writes the template; the real file system when null.
  ExcelImportService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<InventoryService> inventory,
                     std::shared_ptr<VendorService> vendors, std::shared_ptr<ProductCategoryService> categories,
                     std::shared_ptr<FileSystem> files = nullptr, XlsxReadLimits limits = {});

  // The template workbook's bytes.
  static std::string generateTemplate();
  // Writes the template as "product_import_template.xlsx" in `folder`, replacing a file of
  // that name, and gives the file's path.
  std::filesystem::path saveTemplateToFile(const std::filesystem::path& folder);

  // Validates every row without creating products. With `createMissingCategories` a category
  // a row names that the organisation lacks is created, so a second preview finds it.
  ExcelImportResult previewImport(std::string_view bytes, const std::string& orgId, const ImportConfig& config);
  // Validates the rows as the preview does, then imports the valid ones.
  ExcelImportResult executeImport(std::string_view bytes, const std::string& orgId, const ImportConfig& config);

  // The field of each column, from the header row's cells.
  static ImportColumnMap parseHeaderRow(const std::vector<XlsxCell>& cells);
  // One data row: its product, opening quantity and cost, warnings, or why it is not valid.
  ImportRowResult validateRow(const std::vector<XlsxCell>& cells, const ImportColumnMap& columns, int64_t rowNumber,
                              const std::string& orgId, const ImportConfig& config);
  // "PRD-" and the organisation's number of products (any state) plus 1, in at least four digits.
  std::string generateSku(const std::string& orgId) const;

 private:
  struct ImportRun;

  // The workbook's first sheet and its columns; throws FileFailure for a failure of the whole file.
  XlsxSheet openSheet(std::string_view bytes, ImportColumnMap& columns) const;
  ExcelImportResult validateSheet(const XlsxSheet& sheet, const ImportColumnMap& columns, const std::string& orgId,
                                  const ImportConfig& config);
  ImportRowResult importRow(ImportRun& run, ImportRowResult row);
  int64_t productCount(const std::string& orgId) const;

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<InventoryService> inventory_;
  std::shared_ptr<VendorService> vendors_;
  std::shared_ptr<ProductCategoryService> categories_;
  std::shared_ptr<FileSystem> files_;
  XlsxReader reader_;
};

}  // namespace quellix
