#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/inventory/import/import_fixture.h"
#include "core/inventory/import/libreoffice_workbook_fixture.h"
#include "core/inventory/xlsx/product_import_template.h"
#include "support/temp_dir.h"

namespace quellix::testing {
namespace {

// The same two products as the CSV, in the program's own template: every cell text.
std::string templateWorkbook() {
  XlsxSheetContent content = ProductImportTemplate::content();
  XlsxSheetContent::Row rice;
  for (const char* text : {"Basmati Rice 5 kg", "", "bag", "1,200", "1450.5", "3.5", "", "Grocery", "", "", "2", "30",
                           "", "", "", "", ""}) {
    rice.cells.emplace_back(std::string(text));
  }
  content.rows.push_back(rice);
  return XlsxWriter::toBytes(content);
}

class LibreOfficeWorkbookTest : public ImportTest {
 protected:
  // Both previews must agree row for row, in every field of every product.
  void expectSameRows(const ExcelImportResult& theirs, const ExcelImportResult& ours) {
    ASSERT_FALSE(theirs.failed()) << *theirs.error;
    ASSERT_FALSE(ours.failed()) << *ours.error;
    EXPECT_EQ(theirs.totalRows, ours.totalRows);
    EXPECT_EQ(theirs.validRows, ours.validRows);
    ASSERT_EQ(theirs.rows.size(), ours.rows.size());
    for (size_t i = 0; i < ours.rows.size(); ++i) {
      const ImportRowResult& a = theirs.rows[i];
      const ImportRowResult& b = ours.rows[i];
      EXPECT_EQ(a.rowNumber, b.rowNumber);
      EXPECT_EQ(a.isValid, b.isValid) << "row " << b.rowNumber;
      ASSERT_EQ(a.product.has_value(), b.product.has_value()) << "row " << b.rowNumber;
      if (b.product) {
        EXPECT_EQ(a.product->toJson().dump(), b.product->toJson().dump()) << "row " << b.rowNumber;
      }
      EXPECT_EQ(a.openingQty, b.openingQty) << "row " << b.rowNumber;
      EXPECT_EQ(a.openingCost, b.openingCost) << "row " << b.rowNumber;
      EXPECT_EQ(a.warnings, b.warnings) << "row " << b.rowNumber;
    }
  }
};

TEST_F(LibreOfficeWorkbookTest, ASavedWorkbookImportsTheSameRowsAsOurTemplate) {
  const ExcelImportResult ours = preview(templateWorkbook());
  ASSERT_EQ(ours.rows.size(), 2u);
  EXPECT_EQ(ours.rows[1].product->costPrice, 1200);
  EXPECT_EQ(ours.rows[1].product->expiryAlertDays, 30);
  EXPECT_EQ(ours.rows[1].openingQty, 3.5);
  expectSameRows(preview(std::string(libreOfficeProductsWorkbook())), ours);

  const ExcelImportResult imported = run(std::string(libreOfficeProductsWorkbook()));
  EXPECT_EQ(imported.validRows, 2);
  const Product laptop = *bySku("DELL-XPS15-001");
  EXPECT_EQ(laptop.barcode, "8901234567890");  // a number cell, all its digits
  EXPECT_EQ(laptop.hsnCode, "8471");
  EXPECT_EQ(laptop.currentStock, 10);
  EXPECT_EQ(bySku("PRD-0002")->name, "Basmati Rice 5 kg");
  EXPECT_EQ(bySku("PRD-0002")->stockValue, 4200);
}

TEST_F(LibreOfficeWorkbookTest, AWorkbookConvertedNowImportsTheSameRows) {
  if (std::system("command -v libreoffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "libreoffice is not installed";
  TempDir dir;
  std::ofstream(dir / "products.csv", std::ios::binary) << libreOfficeProductsCsv();
  const std::string command = "libreoffice --headless -env:UserInstallation=file://" + (dir / "profile").string() +
                              " --convert-to xlsx --outdir '" + dir.path().string() + "' '" +
                              (dir / "products.csv").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream file(dir / "products.xlsx", std::ios::binary);
  ASSERT_TRUE(file);
  std::stringstream bytes;
  bytes << file.rdbuf();
  expectSameRows(preview(bytes.str()), preview(templateWorkbook()));
}

}  // namespace
}  // namespace quellix::testing
