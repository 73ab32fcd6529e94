#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/inventory/xlsx/xlsx_sheet_content.h"

namespace quellix {

class FileSystem;

// The workbook users fill in to import products: sheet "Products", the seventeen column
// headers in bold on light grey, and one example row. Every cell is text, the example's
// numbers included, so that a spreadsheet keeps them exactly as typed.
class ProductImportTemplate {
 public:
  static constexpr std::string_view kFileName = "product_import_template.xlsx";
  static constexpr std::string_view kSheetName = "Products";
  static constexpr uint32_t kHeaderBackground = 0xE0E0E0;

  static constexpr std::array<std::string_view, 17> kHeaders = {
      "Product Name*", "SKU",      "Base Unit",      "Cost Price*",       "Selling Price*",  "Opening Quantity",
      "Vendor Name",   "Category", "Brand",          "Barcode",           "Low Stock Alert", "Expiry Alert Days",
      "Tax Rate (%)",  "HSN Code", "Secondary Unit", "Conversion Factor", "Description"};
  static constexpr std::array<std::string_view, 17> kExample = {"Laptop Dell XPS 15",
                                                                "DELL-XPS15-001",
                                                                "pcs",
                                                                "150000",
                                                                "180000",
                                                                "10",
                                                                "Dell Nepal",
                                                                "Electronics",
                                                                "Dell",
                                                                "8901234567890",
                                                                "5",
                                                                "0",
                                                                "13",
                                                                "8471",
                                                                "box",
                                                                "5",
                                                                "High-performance laptop"};

  // The sheet as written.
  static XlsxSheetContent content();
  // The encoded workbook.
  static std::string bytes();
  // Writes the workbook as kFileName in `folder` (created when missing), replacing a file of
  // that name only once the new one is complete, and gives the file's path.
  static std::filesystem::path saveToFolder(FileSystem& files, const std::filesystem::path& folder);
};

}  // namespace quellix
