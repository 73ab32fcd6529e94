#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/import/excel_import_service.h"
#include "core/inventory/import/import_cell_text.h"
#include "core/inventory/xlsx/product_import_template.h"

namespace quellix {
namespace {

std::vector<XlsxCell> headerRow(const std::vector<std::string>& texts) {
  std::vector<XlsxCell> cells;
  for (const std::string& text : texts) cells.push_back(text.empty() ? XlsxCell{} : XlsxCell::ofText(text));
  return cells;
}

// The field key a lone header falls to; "-" when none.
std::string keyOf(const std::string& header) {
  const auto byKey = ExcelImportService::parseHeaderRow(headerRow({header})).byKey();
  return byKey.empty() ? "-" : byKey.begin()->first;
}

TEST(ImportHeaders, ExactAliasBeatsContainmentAndTheFirstFieldWinsAmongContainments) {
  const struct {
    const char* header;
    const char* key;
  } cases[] = {
      // Exact aliases, whatever their case and surrounding space.
      {"SKU", "sku"},
      {"  Item  ", "name"},
      {"Secondary Unit", "secondaryUnit"},  // contains "unit", but is an alias of its own
      {"HSN Code", "hsnCode"},              // contains "code" (SKU)
      {"Vendor Name", "vendor"},            // contains "name"
      {"Selling Price", "sellingPrice"},
      {"MRP", "sellingPrice"},
      {"Remarks", "description"},
      {"\xC2\xA0Qty\xE3\x80\x80", "openingQty"},  // no-break and ideographic spaces around it
      // By containment, the first field in table order.
      {"Product Name*", "name"},
      {"Tax Rate (%)", "taxRate"},
      {"Unit Price", "unit"},             // "unit" comes before "price"
      {"Min Stock Level", "openingQty"},  // "stock" comes before "min stock"
      {"Item Description", "name"},       // "item" comes before "description"
      {"Supplier Code", "sku"},
      {"Colour", "-"},
      {"", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(keyOf(c.header), c.key) << c.header;
}

TEST(ImportHeaders, EveryTemplateHeaderFallsToItsOwnField) {
  std::vector<std::string> headers(ProductImportTemplate::kHeaders.begin(), ProductImportTemplate::kHeaders.end());
  const auto byKey = ExcelImportService::parseHeaderRow(headerRow(headers)).byKey();
  const std::map<std::string, size_t> expected = {
      {"name", 0},         {"sku", 1},        {"unit", 2},           {"costPrice", 3},
      {"sellingPrice", 4}, {"openingQty", 5}, {"vendor", 6},         {"category", 7},
      {"brand", 8},        {"barcode", 9},    {"lowStockAlert", 10}, {"expiryAlertDays", 11},
      {"taxRate", 12},     {"hsnCode", 13},   {"secondaryUnit", 14}, {"conversionFactor", 15},
      {"description", 16}};
  EXPECT_EQ(byKey, expected);
}

TEST(ImportHeaders, ALaterColumnOfTheSameFieldTakesItsPlaceAndEmptyCellsAreSkipped) {
  const auto byKey =
      ExcelImportService::parseHeaderRow(headerRow({"Name", "", "Cost", "Item", "Buying Price"})).byKey();
  const std::map<std::string, size_t> expected = {{"name", 3}, {"costPrice", 4}};
  EXPECT_EQ(byKey, expected);
}

TEST(ImportCellText, ReadsNumbersAfterDroppingCommasAndRefusesWhatIsNotAFiniteNumber) {
  const struct {
    const char* text;
    std::optional<double> number;
    std::optional<int64_t> whole;
  } cases[] = {
      {"1,200", 1200, 1200},
      {" 12.5 ", 12.5, std::nullopt},
      {"1,234,567.25", 1234567.25, std::nullopt},
      {"-3", -3, -3},
      {"+5", 5, 5},
      {".5", 0.5, std::nullopt},
      {"1e3", 1000, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"13%", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {",", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"NaN", std::nullopt, std::nullopt},
      {"1e999", std::nullopt, std::nullopt},
      {"99999999999999999999", 1e20, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readImportNumber(c.text), c.number) << c.text;
    EXPECT_EQ(readImportWholeNumber(c.text), c.whole) << c.text;
  }
}

TEST(ImportCellText, TrimsUnicodeSpacesButKeepsInnerOnes) {
  EXPECT_EQ(trimImportText("\xEF\xBB\xBF  Rice\xC2\xA0"
                           "5 kg\t\xE2\x80\xAF"),
            "Rice\xC2\xA0"
            "5 kg");
  EXPECT_EQ(trimImportText("\xC2\xA0\xE3\x80\x80"), "");
  // A multi-byte letter at either end stays whole.
  EXPECT_EQ(trimImportText("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
}

}  // namespace
}  // namespace quellix
