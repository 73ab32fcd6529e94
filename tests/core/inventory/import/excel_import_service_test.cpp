/*
 * Feeds whole workbooks to the product import and checks the result row by row and then what
 * reached the store: products, categories, vendors, opening stock and journal entries. A preview
 * reads and judges the rows without storing products, though it can create categories; an import
 * does the same reading and then writes. Failures come at two levels. A bad row is marked invalid
 * or skipped while the others go on, whereas an unreadable file or a failing database gives one
 * error for the whole import, with no rows and nothing stored.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/accounting/well_known_accounts.h"
#include "core/inventory/import/import_fixture.h"
#include "core/inventory/xlsx/product_import_template.h"
#include "core/inventory/xlsx/workbook_fixture.h"
#include "core/inventory/xlsx/xlsx_read_limits.h"
#include "support/zip_builder.h"
#include "core/model/account_group.h"

namespace quellix::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Rows below are matched to these columns by position; a shorter row leaves its last columns
// empty.
const std::vector<Cell> kHeader = {"Name", "SKU", "Cost", "Price", "Qty", "Category", "Vendor"};

TEST_F(ImportTest, TheTemplateAsWrittenImportsItsExampleWithVendorCategoryAndOpeningStock) {
  const ExcelImportResult result = run(ExcelImportService::generateTemplate());
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.totalRows, 1);
  EXPECT_EQ(result.validRows, 1);
  EXPECT_EQ(result.invalidRows + result.skippedRows, 0);
  ASSERT_EQ(result.rows.size(), 1u);
  // Row numbers are those of the sheet, counted from 1, so the first row under the header is 2.
  EXPECT_EQ(result.rows[0].rowNumber, 2);
  EXPECT_TRUE(result.rows[0].warnings.empty());

  const Product p = product(bySku("DELL-XPS15-001")->id);
  EXPECT_EQ(p.name, "Laptop Dell XPS 15");
  EXPECT_EQ(p.unit, "pcs");
  EXPECT_EQ(p.costPrice, 150000);
  EXPECT_EQ(p.sellingPrice, 180000);
  EXPECT_EQ(p.vendor, "Dell Nepal");
  EXPECT_EQ(p.brand, "Dell");
  EXPECT_EQ(p.barcode, "8901234567890");
  EXPECT_EQ(p.lowStockAlert, 5);
  EXPECT_EQ(p.expiryAlertDays, 0);
  EXPECT_EQ(p.taxRate, 13);
  EXPECT_EQ(p.hsnCode, "8471");
  EXPECT_EQ(p.secondaryUnit, "box");
  EXPECT_EQ(p.conversionFactor, 5);
  EXPECT_EQ(p.description, "High-performance laptop");
  EXPECT_TRUE(p.isActive);
  EXPECT_FALSE(p.isDeleted);
  EXPECT_FALSE(p.isPerishable);
  EXPECT_EQ(p.minOrderQty, 1);
  EXPECT_EQ(p.syncStatus, 1);
  ASSERT_TRUE(p.categoryId);
  EXPECT_EQ(categoryService_->getCategoryById(*p.categoryId)->name, "Electronics");
  EXPECT_EQ(p.currentStock, 10);
  // Ten pieces at a cost of 150,000 each.
  EXPECT_EQ(p.stockValue, 1'500'000);

  ASSERT_EQ(vendors().size(), 1u);
  EXPECT_EQ(vendors()[0].name, "Dell Nepal");
  EXPECT_EQ(groupOf("Dell Nepal (Vendor)"), accounts::kAccountsPayableGroup);
  // The vendor record and its ledger are made together and linked by id.
  EXPECT_EQ(ledger("Dell Nepal (Vendor)").id, vendors()[0].ledgerId);

  const StockEntry opening = movement(p, StockEntryType::openingStock);
  EXPECT_EQ(opening.quantity, 10);
  EXPECT_EQ(opening.unitCost, 150000);
  EXPECT_EQ(opening.remainingQuantity, 10);
  const JournalEntry entry = entryStartingWith("OP-");
  // The stock movement points to the entry that posted it, so stock and books can be traced to
  // each other.
  EXPECT_EQ(opening.journalEntryId, entry.id);
  EXPECT_EQ(entry.totalAmount, 1'500'000);
  // Opening stock debits inventory and credits opening equity with the same amount, quantity times
  // cost.
  EXPECT_THAT(lines(entry), ElementsAre(Line{accounts::kInventory, 1'500'000, 0, "Opening stock: Laptop Dell XPS 15"},
                                        Line{accounts::kOpeningBalanceEquity, 0, 1'500'000, "Opening stock equity"}));
  EXPECT_EQ(balance(accounts::kInventory), 1'500'000);
}

TEST_F(ImportTest, AFailureOfTheWholeFileIsReportedAsOneAndStoresNothing) {
  WorkbookFixture noSheets;
  noSheets.workbookXml =
      R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets/></workbook>)";
  // Far more than the reader unpacks, in a few hundred kilobytes.
  std::vector<ZipEntry> bomb = WorkbookFixture().entries();
  for (ZipEntry& entry : bomb) {
    // One byte past the reader's own limit, so the case still holds if that limit is changed.
    if (entry.name == "xl/worksheets/sheet1.xml") entry.data.assign(XlsxReadLimits().maxEntryBytes + 1, '\0');
  }
  // Each entity repeats the one before ten times, so `d` stands for 10,000 letters. The expected
  // error names the document type declaration itself: the part is refused for having one, whatever
  // it would expand to.
  WorkbookFixture laughs;
  laughs.sharedStringsXml =
      R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
      R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)"
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>&d;</t></si></sst>)";
  // The cell refers to shared string 0, so the sheet's text depends on the part with the
  // declaration.
  laughs.sheetData = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)";

  const struct {
    const char* what;
    std::string bytes;
    std::string error;  // the start of it
  } cases[] = {
      {"no name column", workbook({{"SKU", "Cost"}, {"A-1", "10"}}), "Missing required column: Product Name"},
      {"empty sheet", workbook({}), "Sheet is empty"},
      {"no sheets", noSheets.bytes(), "Excel file contains no sheets"},
      {"not a workbook", "Name,SKU\nTea,T-1\n",
       "Failed to parse Excel file: The file is not an .xlsx workbook (it is not a zip archive)."},
      {"zip bomb", buildZip(bomb),
       "Failed to parse Excel file: The workbook part xl/worksheets/sheet1.xml is too large"},
      {"entity bomb", laughs.bytes(),
       "Failed to parse Excel file: The workbook part xl/sharedStrings.xml contains a document type declaration"},
  };
  for (const auto& c : cases) {
    // Preview and import must report the same error, since both have to read the file first.
    for (const bool importing : {false, true}) {
      const ExcelImportResult result = importing ? run(c.bytes) : preview(c.bytes);
      ASSERT_TRUE(result.failed()) << c.what;
      EXPECT_THAT(*result.error, StartsWith(c.error)) << c.what;
      // A failed result carries the error alone, without counts or rows.
      EXPECT_EQ(result.totalRows + result.validRows + result.invalidRows + result.skippedRows, 0) << c.what;
      EXPECT_TRUE(result.rows.empty()) << c.what;
    }
  }
  EXPECT_TRUE(products().empty());

  // A header alone is no failure: there is simply nothing to import.
  const ExcelImportResult headerOnly = run(workbook({kHeader}));
  EXPECT_FALSE(headerOnly.failed());
  EXPECT_EQ(headerOnly.totalRows, 0);
  EXPECT_TRUE(products().empty());
}

TEST_F(ImportTest, RowsAreReadIntoProductsWithTheirWarningsAndErrors) {
  // Holds the SKU that the row "Again" repeats.
  Product stored = addProduct("Stored", 10, 0, 0, "OLD-1");
  categoryService_->createCategory(category("Snacks"));

  const std::string bytes = workbook({
      {"Name", "SKU", "Cost", "Price", "Qty", "Category", "Unit", "Low Stock", "Expiry Days", "Tax"},
      {"Tea", "T-1", "1,200", "1,450.50", "3", "snacks", "", "", "", ""},
      {"  ", "T-2", "5"},
      {"Free sample", "", "", "", "", "", " box ", "x", "12.5", "13%"},
      {"Again", "OLD-1", "1", "2"},
      {},
      {"Mystery", "M-1", "0", "", "", "Gadgets"},
      // Refused as the product form refuses them: a negative cost would put negative value into
      // the books.
      {"Below cost", "N-1", "-30", "-40", "3"},
      {"Cheap", "N-2", "-0.01", "5"},
  });
  // Switched off so that "Gadgets" stays unknown and gives a warning instead of a new category.
  ImportConfig noNewCategories;
  noNewCategories.createMissingCategories = false;
  const ExcelImportResult result = preview(bytes, noNewCategories);

  ASSERT_FALSE(result.failed());
  // Each row falls in exactly one group: Tea, Free sample and Mystery are valid, Again is skipped,
  // and the two without a name and the two with negative amounts are invalid.
  EXPECT_EQ(result.totalRows, 8);
  EXPECT_EQ(result.validRows, 3);
  EXPECT_EQ(result.invalidRows, 4);
  EXPECT_EQ(result.skippedRows, 1);
  ASSERT_EQ(result.rows.size(), 8u);
  // The blank row keeps its place in the results; dropping it would shift the numbers of the rows
  // after it away from those in the sheet.
  for (size_t i = 0; i < result.rows.size(); ++i) EXPECT_EQ(result.rows[i].rowNumber, static_cast<int64_t>(i) + 2);

  const ImportRowResult& tea = result.rows[0];
  ASSERT_TRUE(tea.isValid);
  EXPECT_EQ(tea.product->name, "Tea");
  EXPECT_EQ(tea.product->orgId, orgId());
  // Commas are taken as thousands separators, so "1,200" is 1200.
  EXPECT_EQ(tea.product->costPrice, 1200);
  EXPECT_EQ(tea.product->sellingPrice, 1450.5);
  EXPECT_EQ(tea.product->unit, "pcs");
  // An empty cell takes the default of 10, while an empty tax rate stays unset instead of becoming
  // 0.
  EXPECT_EQ(tea.product->lowStockAlert, 10);
  EXPECT_EQ(tea.product->categoryId, categoryService_->getCategoryByName(orgId(), "Snacks")->id);
  EXPECT_EQ(tea.product->taxRate, std::nullopt);
  EXPECT_EQ(tea.openingQty, 3);
  // Opening stock is valued at the row's cost price.
  EXPECT_EQ(tea.openingCost, 1200);
  EXPECT_TRUE(tea.warnings.empty());

  EXPECT_EQ(result.rows[1].error, "Product name is required");
  EXPECT_FALSE(result.rows[1].product);

  const ImportRowResult& sample = result.rows[2];
  ASSERT_TRUE(sample.isValid);
  // A preview leaves a blank SKU blank; the number is given when the row is imported.
  EXPECT_EQ(sample.product->sku, "");
  EXPECT_EQ(sample.product->costPrice, 0);
  EXPECT_EQ(sample.product->unit, "box");
  EXPECT_EQ(sample.product->lowStockAlert, 10);   // "x" is no number
  EXPECT_EQ(sample.product->expiryAlertDays, 0);  // 12.5 is no whole number
  // "13%" is not read as a number. Such optional columns fall back to their default without a
  // warning, while an unreadable cost, price or opening quantity makes the row invalid.
  EXPECT_EQ(sample.product->taxRate, std::nullopt);
  EXPECT_EQ(sample.openingQty, std::nullopt);
  EXPECT_EQ(sample.openingCost, 0);
  EXPECT_THAT(sample.warnings, ElementsAre("Both cost and selling price are 0 or missing"));

  // A skipped row is not valid either and carries an error, so `errors()` below has 5 entries: 4
  // invalid rows and this one.
  EXPECT_FALSE(result.rows[3].isValid);
  EXPECT_EQ(result.rows[3].error, "Duplicate SKU: OLD-1");
  EXPECT_EQ(result.rows[4].error, "Product name is required");  // a blank row inside the sheet

  const ImportRowResult& mystery = result.rows[5];
  ASSERT_TRUE(mystery.isValid);
  EXPECT_EQ(mystery.product->categoryId, std::nullopt);
  EXPECT_THAT(mystery.warnings,
              ElementsAre("Both cost and selling price are 0 or missing", "Category \"Gadgets\" not found"));

  // Cost and price are both negative in this row, and the price is the one reported.
  EXPECT_EQ(result.rows[6].error, "Selling Price: Must not be negative");
  EXPECT_EQ(result.rows[7].error, "Cost Price: Must not be negative");
  EXPECT_FALSE(result.rows[6].product);

  EXPECT_THAT(result.errors(), ::testing::SizeIs(5));
  // A preview creates no product and, without the option, no category.
  EXPECT_EQ(products().size(), 1u);
  EXPECT_FALSE(categoryService_->getCategoryByName(orgId(), "Gadgets"));
  EXPECT_EQ(product(stored.id).name, "Stored");

  // The other handlings let the stored SKU through with a warning that names them.
  EXPECT_THAT(preview(bytes, handling(DuplicateHandling::update)).rows[3].warnings,
              ElementsAre("SKU already exists, will update"));
  EXPECT_THAT(preview(bytes, handling(DuplicateHandling::createNew)).rows[3].warnings,
              ElementsAre("SKU already exists, will createNew"));

  // Imported, the refused rows are among those not imported and leave nothing in the books.
  const ExcelImportResult imported = run(bytes, noNewCategories);
  EXPECT_EQ(imported.invalidRows, 4);
  EXPECT_EQ(imported.rows[6].error, "Selling Price: Must not be negative");
  EXPECT_FALSE(bySku("N-1"));
  EXPECT_FALSE(bySku("N-2"));
  // A refused cost of -30 with a quantity of 3 would have shown up here as a value of -90.
  for (const StockEntry& e : stockEntries()) EXPECT_GE(e.totalValue, 0);
}

// A price, cost or opening quantity the import cannot read, and an opening quantity below zero,
// make the row invalid in the product form's words: read as 0, "1O.5" (a letter O) would value
// the row's opening stock at nothing, and a quantity of -6 would be dropped without a word.
TEST_F(ImportTest, ANumberItCannotReadOrANegativeOpeningQuantityMakesTheRowInvalid) {
  // The first eight rows are to be refused and the last two to pass. "1e400" is beyond the range
  // of a double, and "inf" is refused although common number parsers accept it.
  const std::string bytes = workbook({
      {"Name", "SKU", "Cost", "Price", "Opening Quantity"},
      {"Letter O in the cost", "R-1", "1O.5", "20", "4"},
      {"Letter O in the price", "R-2", "10", "2O", "4"},
      {"Infinite price", "R-3", "10", "inf", "4"},
      {"Cost past any figure", "R-4", "1e400", "20", "4"},
      {"Words for a quantity", "R-5", "10", "20", "six"},
      {"Negative quantity", "R-6", "10", "20", "-6"},
      {"Negative price", "R-7", "10", "-7", "1"},
      {"Negative cost", "R-8", "-30", "40", "1"},
      {"Written with commas", "R-9", "1,200.50", "1500", "2"},
      {"Cost left empty", "R-10", "", "15", ""},
  });
  // In the order of the rows, so that index `i` is the same in both lists.
  const std::vector<std::string> errors = {
      "Cost Price: Invalid number",       "Selling Price: Invalid number",
      "Selling Price: Invalid number",    "Cost Price: Invalid number",
      "Opening Quantity: Invalid number", "Opening Quantity: Must not be negative",
      "Selling Price: Must not be negative", "Cost Price: Must not be negative",
  };
  // A braced list is evaluated from left to right, so the preview runs before the import. The
  // other way round it would find R-9 and R-10 already stored and skip them.
  for (const ExcelImportResult& result : {preview(bytes), run(bytes)}) {
    ASSERT_FALSE(result.failed());
    EXPECT_EQ(result.validRows, 2);
    EXPECT_EQ(result.invalidRows, 8);
    EXPECT_EQ(result.skippedRows, 0);
    for (size_t i = 0; i < errors.size(); ++i) {
      EXPECT_FALSE(result.rows[i].isValid) << i;
      EXPECT_EQ(result.rows[i].error, errors[i]);
      EXPECT_FALSE(result.rows[i].product);
    }
  }
  EXPECT_EQ(products().size(), 2u);
  EXPECT_EQ(bySku("R-9")->costPrice, 1200.5);
  // 2 pieces at 1200.50. R-10 has no quantity, so this is the only opening stock and the whole
  // inventory balance.
  EXPECT_EQ(bySku("R-9")->stockValue, 2401);
  EXPECT_EQ(bySku("R-10")->costPrice, 0) << "an empty cell still takes the default";
  ASSERT_EQ(stockEntries().size(), 1u);
  EXPECT_EQ(balance(accounts::kInventory), 2401);

  // Without opening stock the quantity column is not read, so it refuses nothing.
  ImportConfig noStock;
  noStock.importOpeningStock = false;
  noStock.duplicateHandling = DuplicateHandling::update;
  const ExcelImportResult withoutStock = preview(bytes, noStock);
  // These are the rows refused above for "six" and -6. The cost is still read, so the first row
  // stays invalid.
  EXPECT_TRUE(withoutStock.rows[4].isValid);
  EXPECT_TRUE(withoutStock.rows[5].isValid);
  EXPECT_EQ(withoutStock.rows[0].error, "Cost Price: Invalid number");
}

TEST_F(ImportTest, RowsWithTheSameNewSkuFollowTheDuplicateHandling) {
  const std::string bytes =
      workbook({kHeader, {"First", "DUP-1", "10", "15", "2"}, {"Second", "DUP-1", "20", "25", "4"}});

  // By default a repeated SKU is skipped: the first row wins and the second changes nothing.
  const ExcelImportResult skipped = run(bytes);
  EXPECT_EQ(skipped.validRows, 1);
  EXPECT_EQ(skipped.skippedRows, 1);
  EXPECT_EQ(skipped.invalidRows, 0);
  EXPECT_EQ(skipped.rows[1].error, "Duplicate SKU: DUP-1 (skipped)");
  EXPECT_FALSE(skipped.rows[1].product);
  EXPECT_EQ(bySku("DUP-1")->name, "First");
  EXPECT_EQ(bySku("DUP-1")->currentStock, 2);

  // Now stored: under `update` both rows update it, and neither records stock or a vendor.
  const std::string withVendor =
      workbook({kHeader, {"Renamed", "DUP-1", "11", "16", "9", "", "Acme"}, {"Renamed twice", "DUP-1", "12", "", "9"}});
  const ExcelImportResult updated = run(withVendor, handling(DuplicateHandling::update));
  EXPECT_EQ(updated.validRows, 2);
  EXPECT_THAT(updated.rows[0].warnings, ElementsAre("SKU already exists, will update", "Updated existing product"));
  // Both rows write to the same product in sheet order, so the last one stands: cost 12, and a
  // price of 0 from its empty cell.
  EXPECT_EQ(updated.rows[1].product->name, "Renamed twice");
  EXPECT_EQ(bySku("DUP-1")->costPrice, 12);
  EXPECT_EQ(bySku("DUP-1")->sellingPrice, 0);
  // Still the 2 from the first import; the quantity of 9 in both rows is not added.
  EXPECT_EQ(bySku("DUP-1")->currentStock, 2);
  EXPECT_TRUE(vendors().empty());
  EXPECT_EQ(products().size(), 1u);

  // Under `createNew` the row is created under the SKU and the time in milliseconds.
  const ExcelImportResult renumbered = run(bytes, handling(DuplicateHandling::createNew));
  // The clock does not move during the test, so the SKU can be worked out in advance.
  const std::string timestamped = "DUP-1-" + std::to_string(now().millisecondsSinceEpoch());
  EXPECT_EQ(renumbered.validRows, 1);
  EXPECT_EQ(renumbered.rows[0].product->sku, timestamped);
  EXPECT_EQ(bySku(timestamped)->name, "First");
  EXPECT_EQ(bySku(timestamped)->currentStock, 2);
  // The second row gets the same timestamped SKU in the same millisecond: it fails alone.
  EXPECT_EQ(renumbered.invalidRows, 1);
  EXPECT_EQ(renumbered.rows[1].error, "Import failed: A product with SKU \"" + timestamped + "\" already exists.");
  EXPECT_EQ(products().size(), 2u);
}

TEST_F(ImportTest, BlankSkusAreNumberedAfterEveryProductOfTheOrganisation) {
  for (int i = 1; i <= 12; ++i) addProduct("Old " + std::to_string(i));
  // Deleted and inactive, but it still counts for the numbering: without it the next number would
  // be 12.
  Product deleted = product(bySku("SKU-Old 3")->id);
  deleted.isDeleted = true;
  deleted.isActive = false;
  inventory_->updateProduct(deleted);
  // None of the 12 products has a "PRD-" number, so 13 comes from their count, not from the
  // highest number in use.
  EXPECT_EQ(import_.generateSku(orgId()), "PRD-0013");

  const ExcelImportResult result = run(workbook({kHeader, {"New A", "", "1"}, {"New B", "", "2"}}));
  EXPECT_EQ(result.validRows, 2);
  EXPECT_EQ(result.rows[0].product->sku, "PRD-0013");
  EXPECT_EQ(result.rows[1].product->sku, "PRD-0014");
  EXPECT_EQ(import_.generateSku(orgId()), "PRD-0015");

  // A generated SKU someone already holds fails that row alone, before anything of it is written.
  addProduct("Taken", 1, 0, 0, "PRD-0016");
  const ExcelImportResult clash =
      run(workbook({kHeader, {"Clash", "", "1", "", "5", "", "Acme"}, {"Fine", "F-1", "1"}}));
  EXPECT_EQ(clash.invalidRows, 1);
  EXPECT_EQ(clash.rows[0].error, "Import failed: A product with SKU \"PRD-0016\" already exists.");
  EXPECT_EQ(clash.validRows, 1);
  // The failed row named a vendor and a quantity of 5, and neither may be left behind.
  EXPECT_TRUE(vendors().empty());
  EXPECT_TRUE(stockEntries().empty());
}

TEST_F(ImportTest, OnlyAPositiveOpeningQuantityBecomesOpeningStock) {
  const std::string bytes = workbook({kHeader,
                                      {"Zero", "Q-0", "5", "", "0"},
                                      {"Negative", "Q-1", "5", "", "-2"},
                                      {"None", "Q-2", "5"},
                                      {"Half", "Q-3", "4", "", "0.5"},
                                      {"Free", "Q-4", "", "9", "3"}});
  const ExcelImportResult result = run(bytes);
  // Zero, None, Half and Free pass; just Half and Free have a quantity above 0 and so record
  // stock.
  EXPECT_EQ(result.validRows, 4);
  EXPECT_EQ(result.rows[1].error, "Opening Quantity: Must not be negative");
  ASSERT_EQ(stockEntries().size(), 2u);
  EXPECT_EQ(product(bySku("Q-3")->id).currentStock, 0.5);
  // Fractions are allowed: 0.5 at a cost of 4 is worth 2.
  EXPECT_EQ(product(bySku("Q-3")->id).stockValue, 2);
  EXPECT_EQ(product(bySku("Q-4")->id).currentStock, 3);
  // Stock without a cost is still recorded, at a value of 0.
  EXPECT_EQ(product(bySku("Q-4")->id).stockValue, 0);
  for (const char* sku : {"Q-0", "Q-2"}) EXPECT_EQ(product(bySku(sku)->id).currentStock, 0) << sku;
  EXPECT_FALSE(bySku("Q-1"));

  // Without the option nothing is recorded.
  ImportConfig noStock;
  noStock.importOpeningStock = false;
  run(workbook({kHeader, {"Later", "Q-9", "5", "", "7"}}), noStock);
  EXPECT_EQ(bySku("Q-9")->currentStock, 0);
  EXPECT_EQ(stockEntries().size(), 2u);

  // A quantity and cost whose product no figure can hold fail their row instead of the import.
  const ExcelImportResult huge =
      run(workbook({kHeader, {"Huge", "H-1", "1e300", "", "1e300"}, {"Small", "H-2", "1", "", "1"}}));
  EXPECT_EQ(huge.rows[0].error,
            "Import failed: The opening stock is worth more than can be recorded; check its quantity and cost price.");
  EXPECT_FALSE(bySku("H-1"));
  // The failure stays within its row: the next one is imported with its stock.
  EXPECT_EQ(bySku("H-2")->currentStock, 1);
}

TEST_F(ImportTest, CategoriesAreMatchedIgnoringCaseAndCreatedOnceEvenByPreviews) {
  const ProductCategory drinks = categoryService_->createCategory(category("Drinks"));
  ProductCategory old = categoryService_->createCategory(category("Old Stuff"));
  // Deleting makes the category inactive but keeps its record, so the import can still match it by
  // name.
  categoryService_->deleteCategory(old.id);

  const std::string bytes = workbook({kHeader,
                                      {"Cola", "C-1", "1", "", "", "DRINKS"},
                                      {"Relic", "C-2", "1", "", "", "old stuff"},
                                      {"Chips", "C-3", "1", "", "", "Snacks"},
                                      {"Nuts", "C-4", "1", "", "", "snacks"}});
  // The first preview creates "Snacks". The second one and the import have to find it again
  // instead of adding their own.
  preview(bytes);
  preview(bytes);
  const ExcelImportResult result = run(bytes);
  EXPECT_EQ(result.validRows, 4);
  // Drinks, Old Stuff and Snacks; the row spelled "snacks" uses the last.
  EXPECT_EQ(categories().size(), 3u);
  const auto snacks = categoryService_->getCategoryByName(orgId(), "Snacks");
  ASSERT_TRUE(snacks);
  EXPECT_EQ(snacks->name, "Snacks");
  EXPECT_EQ(bySku("C-1")->categoryId, drinks.id);
  EXPECT_EQ(bySku("C-2")->categoryId, old.id);
  // Being used by an imported product does not make the category active again.
  EXPECT_FALSE(categoryService_->getCategoryById(old.id)->isActive);
  EXPECT_EQ(bySku("C-3")->categoryId, snacks->id);
  EXPECT_EQ(bySku("C-4")->categoryId, snacks->id);
}

TEST_F(ImportTest, UpdateCopiesTheRowsCatalogueFieldsAndKeepsTheRest) {
  const ProductCategory tools = categoryService_->createCategory(category("Tools"));
  // Has a value in each field that is checked as kept below, and the row brings a different one
  // for most of them, so a wrongly copied field shows.
  Product existing;
  existing.orgId = orgId();
  existing.sku = "W-1";
  existing.name = "Wrench";
  existing.unit = "set";
  existing.barcode = "111";
  existing.vendor = "Old Vendor";
  existing.categoryId = tools.id;
  existing.brand = "Acme";
  existing.taxRate = 13;
  existing.secondaryUnit = "crate";
  existing.conversionFactor = 6;
  existing.expiryAlertDays = 4;
  existing = inventory_->createProduct(existing);

  const ExcelImportResult result = run(
      workbook({{"Name", "SKU", "Unit", "Barcode", "Vendor", "Brand", "Cost", "Secondary Unit", "Expiry Days", "Notes"},
                {"Wrench XL", "W-1", "pcs", "222", "New Vendor", "  ", "7", "box", "9", "Heavy"}}),
      handling(DuplicateHandling::update));
  ASSERT_EQ(result.validRows, 1);
  const Product p = product(existing.id);
  EXPECT_EQ(p.name, "Wrench XL");
  EXPECT_EQ(p.costPrice, 7);
  // The column "Notes" is read as the description.
  EXPECT_EQ(p.description, "Heavy");
  EXPECT_EQ(p.brand, "");                 // an empty value is copied as well
  EXPECT_EQ(p.categoryId, std::nullopt);  // no category column: the category is cleared
  EXPECT_EQ(p.taxRate, std::nullopt);
  EXPECT_EQ(p.lowStockAlert, 10);
  // From here on the stored values stay, although the row gives another unit, barcode, vendor,
  // secondary unit and number of expiry days.
  EXPECT_EQ(p.unit, "set");
  EXPECT_EQ(p.barcode, "111");
  EXPECT_EQ(p.vendor, "Old Vendor");
  EXPECT_EQ(p.secondaryUnit, "crate");
  EXPECT_EQ(p.conversionFactor, 6);
  EXPECT_EQ(p.expiryAlertDays, 4);
  // The row's new vendor name is not used, so no vendor record is made for it.
  EXPECT_TRUE(vendors().empty());
}

TEST_F(ImportTest, VendorsAreFoundIgnoringCaseAndTheProductKeepsTheRowsSpelling) {
  vendors_->getOrCreateVendor(orgId(), "Acme Traders");
  run(workbook({kHeader,
                {"Bolt", "B-1", "1", "", "", "", "ACME TRADERS"},
                {"Nut", "B-2", "1", "", "", "", "Zenith"},
                {"Washer", "B-3", "1", "", "", "", "zenith"}}));
  ASSERT_EQ(vendors().size(), 2u);
  // A new vendor takes the spelling of the first row that names it, and the later row in lower
  // case finds that record.
  EXPECT_EQ(vendors()[1].name, "Zenith");
  EXPECT_TRUE(hasLedger("Zenith (Vendor)"));
  EXPECT_EQ(bySku("B-1")->vendor, "ACME TRADERS");
  EXPECT_EQ(bySku("B-3")->vendor, "zenith");
}

TEST_F(ImportTest, AnImportIsOneTransactionThatWatchersHearOnce) {
  int productChanges = 0, stockChanges = 0, entryChanges = 0, vendorChanges = 0, categoryChanges = 0;
  // The subscriptions are held to the end of the test, so the watchers are still there for the
  // preview below.
  std::vector<Subscription> watches;
  watches.push_back(db().collection<Product>().filter().watchLazy([&] { ++productChanges; }));
  watches.push_back(db().collection<StockEntry>().filter().watchLazy([&] { ++stockChanges; }));
  watches.push_back(db().collection<JournalEntry>().filter().watchLazy([&] { ++entryChanges; }));
  watches.push_back(db().collection<Vendor>().filter().watchLazy([&] { ++vendorChanges; }));
  watches.push_back(db().collection<ProductCategory>().filter().watchLazy([&] { ++categoryChanges; }));

  std::vector<std::vector<Cell>> rows = {kHeader};
  // 20 products with 20 vendors, 20 stock movements and 3 categories. Committed row by row, they
  // would be announced many times over.
  for (int i = 1; i <= 20; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({"Item " + n, "I-" + n, "10", "12", "3", "Group " + std::to_string(i % 3), "Vendor " + n});
  }
  const ExcelImportResult result = run(workbook(rows));
  ASSERT_EQ(result.validRows, 20);
  // Watchers are called from the scheduler, so the counters mean nothing until its pending work
  // has run.
  storage_.scheduler().runPending();
  EXPECT_EQ(productChanges, 1);
  EXPECT_EQ(stockChanges, 1);
  EXPECT_EQ(entryChanges, 1);
  EXPECT_EQ(vendorChanges, 1);
  EXPECT_EQ(categoryChanges, 1);

  // A preview that creates categories writes them together too.
  preview(workbook({kHeader, {"X", "X-1", "1", "", "", "New A"}, {"Y", "Y-1", "1", "", "", "New B"}}));
  storage_.scheduler().runPending();
  // Two new categories add one call, not two, and the product watcher hears nothing of the
  // preview.
  EXPECT_EQ(categoryChanges, 2);
  EXPECT_EQ(productChanges, 1);
}

TEST_F(ImportTest, AWriteRefusedPartWayUndoesTheWholeImportAndSaysSo) {
  // The database refuses the third opening stock, as a full disk would.
  ASSERT_EQ(sqlite3_exec(storage_.db().handle(),
                         "CREATE TEMP TRIGGER refuse_third BEFORE INSERT ON \"StockEntry\" "
                         "WHEN (SELECT COUNT(*) FROM \"StockEntry\") >= 2 "
                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const size_t entriesBefore = entries().size();
  // The first row also brings a category and a vendor, so the undo has to reach more than products
  // and stock.
  const ExcelImportResult result = run(workbook({kHeader,
                                                 {"One", "R-1", "1", "", "1", "Fresh", "Acme"},
                                                 {"Two", "R-2", "1", "", "1"},
                                                 {"Three", "R-3", "1", "", "1"}}));
  // Unlike a taken SKU, which costs one row, a failing database ends the import, and even the two
  // rows already written are not reported as valid.
  ASSERT_TRUE(result.failed());
  EXPECT_THAT(*result.error, StartsWith("Import failed: "));
  EXPECT_THAT(*result.error, HasSubstr("disk is full"));
  EXPECT_EQ(result.validRows, 0);
  EXPECT_TRUE(result.rows.empty());
  EXPECT_TRUE(products().empty());
  EXPECT_TRUE(vendors().empty());
  EXPECT_FALSE(categoryService_->getCategoryByName(orgId(), "Fresh"));
  EXPECT_TRUE(stockEntries().empty());
  EXPECT_EQ(entries().size(), entriesBefore);
  // The ledger made for the first opening stock goes with the rest.
  EXPECT_FALSE(hasLedger(accounts::kInventory));
}

}  // namespace
}  // namespace quellix::testing
