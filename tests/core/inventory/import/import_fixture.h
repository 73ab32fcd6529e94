#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/inventory/import/excel_import_service.h"
#include "core/inventory/inventory_fixture.h"
#include "core/inventory/product_category_service.h"
#include "core/inventory/vendor_service.h"
#include "core/inventory/xlsx/xlsx_writer.h"
#include "core/model/product_category.h"
#include "core/model/vendor.h"

namespace quellix::testing {

// A cell of a test workbook: text (empty for no cell) or a number cell.
using Cell = std::variant<std::string, double>;

// A one-sheet workbook; the first row is the header.
inline std::string workbook(const std::vector<std::vector<Cell>>& rows) {
  XlsxSheetContent content;
  content.name = "Products";
  for (const auto& cells : rows) {
    XlsxSheetContent::Row row;
    for (const Cell& cell : cells) {
      if (const auto* text = std::get_if<std::string>(&cell)) {
        row.cells.emplace_back(*text);
      } else {
        row.cells.emplace_back(std::get<double>(cell));
      }
    }
    content.rows.push_back(std::move(row));
  }
  return XlsxWriter::toBytes(content);
}

// The inventory organisation with the vendor and category services and the import over them.
class ImportTest : public InventoryTest {
 protected:
  ImportTest()
      : vendors_(std::make_shared<VendorService>(storage_.servicePtr(), accounting_, auth_, storage_.clock())),
        categoryService_(std::make_shared<ProductCategoryService>(storage_.servicePtr(), storage_.clock())),
        import_(storage_.servicePtr(), inventory_, vendors_, categoryService_) {}

  ExcelImportResult preview(const std::string& bytes, ImportConfig config = {}) {
    return import_.previewImport(bytes, orgId(), config);
  }
  ExcelImportResult run(const std::string& bytes, ImportConfig config = {}) {
    return import_.executeImport(bytes, orgId(), config);
  }
  static ImportConfig handling(DuplicateHandling mode) {
    ImportConfig config;
    config.duplicateHandling = mode;
    return config;
  }

  ProductCategory category(const std::string& name) {
    ProductCategory c;
    c.orgId = orgId();
    c.name = name;
    return c;
  }

  std::vector<Product> products() { return db().collection<Product>().filter().orgIdEqualTo(orgId()).findAll(); }
  std::optional<Product> bySku(const std::string& sku) { return inventory_->getProductBySku(orgId(), sku); }
  std::vector<Vendor> vendors() { return db().collection<Vendor>().filter().findAll(); }
  std::vector<ProductCategory> categories() { return db().collection<ProductCategory>().filter().findAll(); }
  std::vector<StockEntry> stockEntries() { return db().collection<StockEntry>().filter().findAll(); }

  std::shared_ptr<VendorService> vendors_;
  std::shared_ptr<ProductCategoryService> categoryService_;
  ExcelImportService import_;
};

}  // namespace quellix::testing
