#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "core/inventory/xlsx/product_import_template.h"
#include "core/inventory/xlsx/xlsx_reader.h"
#include "core/inventory/xlsx/xlsx_writer.h"
#include "core/inventory/xlsx/zip_package.h"
#include "core/platform/faulty_file_system.h"
#include "core/platform/posix_file_system.h"
#include "core/util/error.h"
#include "support/temp_dir.h"

namespace quellix {
namespace {

std::vector<std::string> texts(const std::vector<XlsxCell>& row) {
  std::vector<std::string> result;
  for (const XlsxCell& cell : row) {
    EXPECT_EQ(cell.kind, XlsxCell::Kind::text) << cell.text;
    result.push_back(cell.text);
  }
  return result;
}

std::vector<std::string> strings(const std::array<std::string_view, 17>& values) {
  return {values.begin(), values.end()};
}

TEST(ProductImportTemplate, ReadsBackAsWritten) {
  const std::string bytes = ProductImportTemplate::bytes();
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheet(bytes);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->name, "Products");
  ASSERT_EQ(sheet->rows.size(), 2u);
  EXPECT_EQ(texts(sheet->rows[0]), strings(ProductImportTemplate::kHeaders));
  EXPECT_EQ(texts(sheet->rows[1]), strings(ProductImportTemplate::kExample));
  EXPECT_EQ(sheet->rows[0][0].text, "Product Name*");
  EXPECT_EQ(sheet->rows[0][12].text, "Tax Rate (%)");
  EXPECT_EQ(sheet->rows[1][9].text, "8901234567890");
  EXPECT_EQ(sheet->rows[1][16].text, "High-performance laptop");
}

TEST(ProductImportTemplate, HasOneSheetWithStyledHeadersAndColumnWidths) {
  const std::string bytes = ProductImportTemplate::bytes();
  const ZipPackage package = ZipPackage::fromBytes(bytes, {});

  std::string workbookXml = package.read("xl/workbook.xml").value();
  pugi::xml_document workbook;
  ASSERT_TRUE(workbook.load_string(workbookXml.c_str()));
  const pugi::xpath_node_set sheets = workbook.select_nodes("/workbook/sheets/sheet");
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_STREQ(sheets.first().node().attribute("name").value(), "Products");

  std::string sheetXml = package.read("xl/worksheets/sheet1.xml").value();
  pugi::xml_document sheet;
  ASSERT_TRUE(sheet.load_string(sheetXml.c_str()));
  std::map<int, double> widths;
  for (const pugi::xpath_node& col : sheet.select_nodes("/worksheet/cols/col")) {
    const pugi::xml_node node = col.node();
    for (int c = node.attribute("min").as_int(); c <= node.attribute("max").as_int(); ++c) {
      widths[c] = node.attribute("width").as_double();
    }
  }
  // Spreadsheets store a width with the cell padding added: 25 characters are 25.7109375.
  ASSERT_EQ(widths.size(), 3u);
  EXPECT_NEAR(widths[1], 25, 1);
  EXPECT_NEAR(widths[2], 18, 1);
  EXPECT_NEAR(widths[17], 30, 1);

  std::string stylesXml = package.read("xl/styles.xml").value();
  pugi::xml_document styles;
  ASSERT_TRUE(styles.load_string(stylesXml.c_str()));
  const auto styleOf = [&](const char* cell) {
    const pugi::xml_node node = sheet.select_node((std::string("//c[@r='") + cell + "']").c_str()).node();
    EXPECT_STREQ(node.attribute("t").value(), "s") << cell;  // text, even "150000"
    const int xf = node.attribute("s").as_int();
    return styles.select_nodes("/styleSheet/cellXfs/xf")[static_cast<size_t>(xf)].node();
  };
  for (const char* header : {"A1", "J1", "Q1"}) {
    const pugi::xml_node xf = styleOf(header);
    const pugi::xml_node font = styles.select_nodes("/styleSheet/fonts/font")[xf.attribute("fontId").as_uint()].node();
    EXPECT_TRUE(font.child("b")) << header;
    const pugi::xml_node fill = styles.select_nodes("/styleSheet/fills/fill")[xf.attribute("fillId").as_uint()].node();
    EXPECT_STREQ(fill.child("patternFill").attribute("patternType").value(), "solid") << header;
    EXPECT_STREQ(fill.child("patternFill").child("fgColor").attribute("rgb").value(), "FFE0E0E0") << header;
  }
  for (const char* example : {"A2", "D2", "J2"}) EXPECT_EQ(styleOf(example).attribute("fontId").as_int(), 0);
}

TEST(ProductImportTemplate, SavesIntoAFolderReplacingTheOldFileOnlyWhenComplete) {
  quellix::testing::TempDir root;
  PosixFileSystem disk;
  const std::filesystem::path folder = root / "templates" / "user-1";
  const std::filesystem::path file = ProductImportTemplate::saveToFolder(disk, folder);
  EXPECT_EQ(file, folder / "product_import_template.xlsx");
  ASSERT_TRUE(XlsxReader().readFirstSheetFromFile(file));

  disk.writeFileAtomically(file, "an older template");
  FaultyFileSystem faulty(disk);
  faulty.failWritesAfter(1000);
  EXPECT_THROW(ProductImportTemplate::saveToFolder(faulty, folder), Error);
  faulty.clearFaults();
  faulty.failRenames(true);
  EXPECT_THROW(ProductImportTemplate::saveToFolder(faulty, folder), Error);
  EXPECT_EQ(disk.readFile(file), "an older template");
  EXPECT_EQ(disk.listFolder(folder).size(), 1u);  // no temporary file left behind

  EXPECT_EQ(ProductImportTemplate::saveToFolder(disk, folder), file);
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheetFromFile(file);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->rows.size(), 2u);
}

TEST(XlsxWriter, WritesNumbersAsNumbersAndRefusesABadSheetName) {
  XlsxSheetContent content;
  content.name = "Stock";
  content.rows.push_back({{std::string("Rice"), 1001.0, 8901234567890.0, 0.1 + 0.2, std::string()}, {}});
  content.rows.push_back({{std::string(), std::string("gap before")}, {}});
  const std::optional<XlsxSheet> sheet = XlsxReader().readFirstSheet(XlsxWriter::toBytes(content));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->name, "Stock");
  ASSERT_EQ(sheet->rows.size(), 2u);
  ASSERT_EQ(sheet->rows[0].size(), 4u);
  EXPECT_EQ(sheet->rows[0][1].kind, XlsxCell::Kind::number);
  EXPECT_EQ(sheet->rows[0][1].text, "1001");
  EXPECT_EQ(sheet->rows[0][2].text, "8901234567890");
  EXPECT_EQ(sheet->rows[0][3].text, "0.3");
  EXPECT_FALSE(sheet->rows[1][0].hasValue());
  EXPECT_EQ(sheet->rows[1][1].text, "gap before");

  content.name = "Stock: 2024/25";
  try {
    XlsxWriter::toBytes(content);
    FAIL() << "a sheet name with ':' and '/' was accepted";
  } catch (const Error& error) {
    EXPECT_THAT(error.what(), ::testing::StartsWith("The workbook could not be written ("));
  }
}

}  // namespace
}  // namespace quellix
