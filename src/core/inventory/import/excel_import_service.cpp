/*
 * Turns the bytes of an .xlsx product list into a result with one entry per data row. The first
 * sheet's header row is mapped to fields, then each later row is validated into a product. A
 * preview stops there; an import validates again inside its write transaction, then looks each
 * valid row's SKU up once more, because rows already imported from the same sheet may have taken
 * it. Rows that are refused come back as results, while an exception inside the transaction undoes
 * everything, so the checks in the row import must stay ahead of its writes.
 */
#include "core/inventory/import/excel_import_service.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/db/database.h"
#include "core/inventory/import/import_cell_text.h"
#include "core/inventory/inventory_service.h"
#include "core/inventory/product_category_service.h"
#include "core/inventory/stock_requests.h"
#include "core/inventory/vendor_service.h"
#include "core/inventory/xlsx/product_import_template.h"
#include "core/platform/posix_file_system.h"
#include "core/storage/local_storage_service.h"
#include "core/util/error.h"
#include "core/util/logger.h"
#include "core/util/money.h"

namespace quellix {

namespace {

constexpr const char* kNoSheets = "Excel file contains no sheets";
constexpr const char* kEmptySheet = "Sheet is empty";
constexpr const char* kNoNameColumn = "Missing required column: Product Name";
// This and the next text are prefixes that a cause is appended to, so they end in a space; the
// three above are complete messages.
constexpr const char* kParseFailed = "Failed to parse Excel file: ";
constexpr const char* kImportFailed = "Import failed: ";

// A failure of the whole file whose message is the result's error as it stands.
class FileFailure : public Error {
 public:
  using Error::Error;
};

// A failure while validating the rows inside an import, reported as a preview reports it.
class ValidationFailure : public Error {
 public:
  using Error::Error;
};

// The cells of one row, read the way every field is read: the trimmed text of the field's
// column, when the column was recognised, the row reaches it and the cell has a value.
class RowReader {
 public:
  // Keeps references only, so the cells and the column map must outlive the reader.
  RowReader(const std::vector<XlsxCell>& cells, const ImportColumnMap& columns) : cells_(cells), columns_(columns) {}

  // A cell holding only spaces gives an empty string, not nullopt, so a caller that needs real
  // text has to test for both, as the name, vendor and category checks do.
  std::optional<std::string> text(ImportField field) const {
    const std::optional<size_t> column = columns_.column(field);
    if (!column || *column >= cells_.size() || !cells_[*column].hasValue()) return std::nullopt;
    return trimImportText(cells_[*column].text);
  }
  std::optional<double> number(ImportField field) const {
    const auto value = text(field);
    return value ? readImportNumber(*value) : std::nullopt;
  }
  // Whether the cell holds text that is no number: read as missing, it would quietly take the
  // field's default.
  bool unreadableNumber(ImportField field) const {
    // "1,250" is readable, since commas are removed, and gives false; "12 kg" gives true. A blank
    // cell gives false and counts as missing.
    const auto value = text(field);
    return value && !value->empty() && !readImportNumber(*value);
  }
  // Text with a fraction, such as "30.5", is not a whole number and gives nullopt, so the caller's
  // default applies.
  std::optional<int64_t> wholeNumber(ImportField field) const {
    const auto value = text(field);
    return value ? readImportWholeNumber(*value) : std::nullopt;
  }

 private:
  const std::vector<XlsxCell>& cells_;
  const ImportColumnMap& columns_;
};

// Tells a skipped row from an invalid one by the wording of its error, so the duplicate messages
// in validateRow and importRow must keep the word "Duplicate" or the counts shift.
bool isDuplicateError(const ImportRowResult& row) {
  return row.error && row.error->find("Duplicate") != std::string::npos;
}

// "PRD-" and the number after `products`, in at least four digits.
std::string numberedSku(int64_t products) {
  // With 12 products the result is "PRD-0013"; with 9999 it grows to "PRD-10000". The buffer has
  // room for the prefix and any 64-bit number.
  char sku[32];
  std::snprintf(sku, sizeof sku, "PRD-%04lld", static_cast<long long>(products + 1));
  return sku;
}

// Drops the product as well, so a refused row never carries one that was not stored.
ImportRowResult failedRow(ImportRowResult row, std::string error) {
  row.isValid = false;
  row.product.reset();
  row.error = std::move(error);
  return row;
}

}  // namespace

// What one import keeps while it walks the rows, all inside its write transaction.
struct ExcelImportService::ImportRun {
  std::string orgId;
  ImportConfig config;
  // The organisation's number of products, counted once when a SKU is first generated, then
  // kept up to date as the import creates products.
  std::optional<int64_t> products;
};

ExcelImportService::ExcelImportService(std::shared_ptr<LocalStorageService> storage,
                                       std::shared_ptr<InventoryService> inventory,
                                       std::shared_ptr<VendorService> vendors,
                                       std::shared_ptr<ProductCategoryService> categories,
                                       std::shared_ptr<FileSystem> files, XlsxReadLimits limits)
    : storage_(std::move(storage)),
      inventory_(std::move(inventory)),
      vendors_(std::move(vendors)),
      categories_(std::move(categories)),
      files_(std::move(files)),
      reader_(limits) {
  // The methods use these four without testing them again. A null `files` is not an error, as it
  // is replaced below.
  if (!storage_ || !inventory_ || !vendors_ || !categories_) {
    throw Error("The import service needs the database, inventory, vendor and category services.");
  }
  if (!files_) files_ = std::make_shared<PosixFileSystem>();
}

std::string ExcelImportService::generateTemplate() { return ProductImportTemplate::bytes(); }

std::filesystem::path ExcelImportService::saveTemplateToFile(const std::filesystem::path& folder) {
  return ProductImportTemplate::saveToFolder(*files_, folder);
}

ImportColumnMap ExcelImportService::parseHeaderRow(const std::vector<XlsxCell>& cells) {
  return ImportColumnMap::fromHeaderRow(cells);
}

// Throws FileFailure for the three cases it recognises itself; whatever the reader throws passes
// through, and the callers report it with the parse prefix.
XlsxSheet ExcelImportService::openSheet(std::string_view bytes, ImportColumnMap& columns) const {
  std::optional<XlsxSheet> sheet = reader_.readFirstSheet(bytes);
  if (!sheet) throw FileFailure(kNoSheets);
  // Must come before front(), which is undefined on an empty vector.
  if (sheet->rows.empty()) throw FileFailure(kEmptySheet);
  columns = parseHeaderRow(sheet->rows.front());
  // The name is the only column a sheet must have; fields of other absent columns take a default
  // or stay unset.
  if (!columns.has(ImportField::name)) throw FileFailure(kNoNameColumn);
  // The sheet sits inside an optional, so without the move all its rows would be copied.
  return std::move(*sheet);
}

// Early returns set only the error; isValid and the product are set together at the end. The
// category step may write to the database, so it comes after the last refusal and a refused row
// creates no category.
ImportRowResult ExcelImportService::validateRow(const std::vector<XlsxCell>& cells, const ImportColumnMap& columns,
                                                int64_t rowNumber, const std::string& orgId,
                                                const ImportConfig& config) {
  ImportRowResult row;
  row.rowNumber = rowNumber;
  const RowReader read(cells, columns);

  const std::optional<std::string> name = read.text(ImportField::name);
  if (!name || name->empty()) {
    row.error = "Product name is required";
    return row;
  }

  // A price, cost or opening quantity that cannot be read is refused as the product form refuses
  // it, not taken as 0: a cost of "1O.5" read as 0 would value the row's opening stock at nothing.
  // The other number fields keep their defaults.
  struct NumberCell {
    ImportField field;
    const char* label;
  };
  std::vector<NumberCell> checked = {{ImportField::costPrice, "Cost Price"},
                                     {ImportField::sellingPrice, "Selling Price"}};
  // With opening stock switched off the quantity is not used, so unreadable text in that column
  // does not refuse the row.
  if (config.importOpeningStock) checked.push_back({ImportField::openingQty, "Opening Quantity"});
  for (const NumberCell& cell : checked) {
    if (read.unreadableNumber(cell.field)) {
      row.error = std::string(cell.label) + ": Invalid number";
      return row;
    }
  }

  Product product;
  product.orgId = orgId;
  product.name = *name;
  product.sku = read.text(ImportField::sku).value_or("");
  product.unit = read.text(ImportField::unit).value_or("pcs");
  // Unreadable prices have already returned above, so here 0 stands only for an absent or blank
  // cell. For the alert fields below, the default also covers unreadable text.
  product.costPrice = read.number(ImportField::costPrice).value_or(0);
  product.sellingPrice = read.number(ImportField::sellingPrice).value_or(0);
  row.openingQty = read.number(ImportField::openingQty);
  product.vendor = read.text(ImportField::vendor);
  const std::optional<std::string> category = read.text(ImportField::category);
  product.brand = read.text(ImportField::brand);
  product.barcode = read.text(ImportField::barcode);
  product.lowStockAlert = read.number(ImportField::lowStockAlert).value_or(10);
  product.expiryAlertDays = read.wholeNumber(ImportField::expiryAlertDays).value_or(0);
  product.taxRate = read.number(ImportField::taxRate);
  product.hsnCode = read.text(ImportField::hsnCode);
  product.secondaryUnit = read.text(ImportField::secondaryUnit);
  product.conversionFactor = read.number(ImportField::conversionFactor);
  product.description = read.text(ImportField::description);
  // The product starts without stock; its opening quantity stays on the row until importRow
  // records it as a separate stock entry.
  product.currentStock = 0;
  product.stockValue = 0;
  product.isActive = true;
  product.isDeleted = false;
  product.isPerishable = false;
  product.minOrderQty = 1;
  product.syncStatus = 1;

  // The product form refuses a negative price or cost, and so does the catalogue behind it.
  if (const std::optional<std::string> refusal = InventoryService::priceRefusal(product)) {
    row.error = *refusal;
    return row;
  }
  // Opening stock below zero is no opening stock: dropped, the row's count would be off without
  // a word.
  if (config.importOpeningStock && row.openingQty && *row.openingQty < 0) {
    row.error = "Opening Quantity: Must not be negative";
    return row;
  }
  // Only a warning: the row is still imported. A cost of 0 with a selling price of 25 passes
  // without one.
  if (product.costPrice <= 0 && product.sellingPrice <= 0) {
    row.warnings.push_back("Both cost and selling price are 0 or missing");
  }

  // An import validates all rows before it creates the first, so two rows sharing a new SKU both
  // pass here and importRow catches the second. A blank SKU is not looked up; importRow generates
  // one.
  if (!product.sku.empty() && inventory_->getProductBySku(orgId, product.sku)) {
    if (config.duplicateHandling == DuplicateHandling::skip) {
      row.error = "Duplicate SKU: " + product.sku;
      return row;
    }
    row.warnings.push_back("SKU already exists, will " + std::string(duplicateHandlingName(config.duplicateHandling)));
  }

  if (category && !category->empty()) {
    if (config.createMissingCategories) {
      product.categoryId = categories_->getOrCreateCategory(orgId, *category).id;
    } else if (const auto found = categories_->getCategoryByName(orgId, *category)) {
      product.categoryId = found->id;
    } else {
      // The row stays valid and its product is left without a category.
      row.warnings.push_back("Category \"" + *category + "\" not found");
    }
  }

  row.isValid = true;
  // Must be read before the product is moved away on the next line.
  row.openingCost = product.costPrice;
  row.product = std::move(product);
  return row;
}

// Expects at least the header row, which openSheet guarantees; on an empty sheet the unsigned size
// minus one would wrap round.
ExcelImportResult ExcelImportService::validateSheet(const XlsxSheet& sheet, const ImportColumnMap& columns,
                                                    const std::string& orgId, const ImportConfig& config) {
  ExcelImportResult result;
  result.totalRows = static_cast<int64_t>(sheet.rows.size()) - 1;
  result.rows.reserve(sheet.rows.size() - 1);
  for (size_t i = 1; i < sheet.rows.size(); ++i) {
    // The header counts as row 1, so the first data row, at index 1, is reported as row 2.
    ImportRowResult row = validateRow(sheet.rows[i], columns, static_cast<int64_t>(i) + 1, orgId, config);
    if (row.isValid) {
      ++result.validRows;
    } else if (isDuplicateError(row)) {
      ++result.skippedRows;
    } else {
      ++result.invalidRows;
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

ExcelImportResult ExcelImportService::previewImport(std::string_view bytes, const std::string& orgId,
                                                    const ImportConfig& config) {
  try {
    ImportColumnMap columns;
    const XlsxSheet sheet = openSheet(bytes, columns);
    // Categories a preview creates are written together, so their watchers hear of them once.
    if (!config.createMissingCategories) return validateSheet(sheet, columns, orgId, config);
    db::Database& db = storage_->database();
    return db.write([&] { return validateSheet(sheet, columns, orgId, config); });
  } catch (const FileFailure& failure) {
    return ExcelImportResult::failure(failure.what());
  } catch (const std::exception& failure) {
    Logger::error(std::string("Excel import preview error: ") + failure.what());
    return ExcelImportResult::failure(kParseFailed + std::string(failure.what()));
  }
}

ExcelImportResult ExcelImportService::executeImport(std::string_view bytes, const std::string& orgId,
                                                    const ImportConfig& config) {
  XlsxSheet sheet;
  ImportColumnMap columns;
  try {
    // The workbook is read before the transaction opens, so a file that cannot be read never
    // starts one.
    sheet = openSheet(bytes, columns);
  } catch (const FileFailure& failure) {
    return ExcelImportResult::failure(failure.what());
  } catch (const std::exception& failure) {
    Logger::error(std::string("Excel import error: ") + failure.what());
    return ExcelImportResult::failure(kParseFailed + std::string(failure.what()));
  }

  try {
    db::Database& db = storage_->database();
    return db.write([&] {
      ExcelImportResult preview;
      try {
        preview = validateSheet(sheet, columns, orgId, config);
      } catch (const std::exception& failure) {
        // Thrown rather than returned, so that the transaction is undone along with any categories
        // that earlier rows created. The separate type lets the outer handler keep this prefix
        // instead of adding the import one.
        throw ValidationFailure(kParseFailed + std::string(failure.what()));
      }

      ImportRun run{orgId, config, std::nullopt};
      ExcelImportResult result;
      result.totalRows = preview.totalRows;
      result.rows.reserve(preview.rows.size());
      // The counts are taken afresh, because importRow can refuse a row that validation passed.
      // Rows already refused are carried over unchanged, which keeps the result in sheet order.
      for (ImportRowResult& previewed : preview.rows) {
        ImportRowResult row = previewed.isValid ? importRow(run, std::move(previewed)) : std::move(previewed);
        if (row.isValid) {
          ++result.validRows;
        } else if (isDuplicateError(row) && config.duplicateHandling == DuplicateHandling::skip) {
          ++result.skippedRows;
        } else {
          ++result.invalidRows;
        }
        result.rows.push_back(std::move(row));
      }
      return result;
    });
  } catch (const ValidationFailure& failure) {
    Logger::error(std::string("Excel import error: ") + failure.what());
    return ExcelImportResult::failure(failure.what());
  } catch (const std::exception& failure) {
    // The transaction was rolled back: nothing of this import is stored.
    Logger::error(std::string("Excel import error: ") + failure.what());
    return ExcelImportResult::failure(kImportFailed + std::string(failure.what()));
  }
}

// Needs a row that passed validation, since it reads the product without a test. Refusals are
// returned as failed rows; throwing would undo the whole import.
ImportRowResult ExcelImportService::importRow(ImportRun& run, ImportRowResult row) {
  // A copy, because the failure paths move the row and clear its product while the message still
  // needs the SKU.
  Product product = *row.product;

  if (!product.sku.empty()) {
    // Also finds products created by earlier rows of this import. If two rows carry a new SKU
    // "A1", the second is skipped, updates the first one's product or gets a new SKU, depending on
    // the configuration.
    if (std::optional<Product> existing = inventory_->getProductBySku(run.orgId, product.sku)) {
      switch (run.config.duplicateHandling) {
        case DuplicateHandling::skip:
          return failedRow(std::move(row), "Duplicate SKU: " + product.sku + " (skipped)");
        case DuplicateHandling::update: {
          // Fields not assigned here, such as unit, vendor, barcode and current stock, keep their
          // stored values. This case returns before the stock step, so an updated product's
          // opening quantity is not recorded.
          existing->name = product.name;
          existing->description = product.description;
          existing->costPrice = product.costPrice;
          existing->sellingPrice = product.sellingPrice;
          existing->lowStockAlert = product.lowStockAlert;
          existing->brand = product.brand;
          existing->categoryId = product.categoryId;
          existing->taxRate = product.taxRate;
          existing->hsnCode = product.hsnCode;
          inventory_->updateProduct(*existing);
          ImportRowResult updated;
          updated.rowNumber = row.rowNumber;
          updated.isValid = true;
          updated.product = std::move(*existing);
          updated.warnings = std::move(row.warnings);
          updated.warnings.push_back("Updated existing product");
          return updated;
        }
        case DuplicateHandling::createNew:
          // "A1" becomes "A1-" and the current time in milliseconds. The new SKU is not assumed to
          // be free; the check further down tests it too.
          product.sku += "-" + std::to_string(inventory_->clock().now().millisecondsSinceEpoch());
          break;
      }
    }
  }

  if (product.sku.empty()) {
    // If the count is 12, this row gets "PRD-0013"; creating it raises the count to 13, so the
    // next row without a SKU gets "PRD-0014" without another query.
    if (!run.products) run.products = productCount(run.orgId);
    product.sku = numberedSku(*run.products);
  }

  // Everything that could refuse this row is checked before any of it is written: a write that
  // failed now would undo the rows before it too.
  if (inventory_->getProductBySku(run.orgId, product.sku)) {
    return failedRow(std::move(row),
                     kImportFailed + std::string("A product with SKU \"") + product.sku + "\" already exists.");
  }
  // A quantity of 0 or none records no stock entry, but the product is still created.
  const bool withOpeningStock = run.config.importOpeningStock && row.openingQty && *row.openingQty > 0;
  const double openingCost = row.openingCost.value_or(0);
  if (withOpeningStock && !money::countable(*row.openingQty * openingCost)) {
    return failedRow(std::move(row), kImportFailed + std::string("The opening stock is worth more than can be "
                                                                 "recorded; check its quantity and cost price."));
  }

  // The first write for this row, so a refused row leaves no vendor behind.
  if (product.vendor && !product.vendor->empty()) vendors_->getOrCreateVendor(run.orgId, *product.vendor);
  Product stored = inventory_->createProduct(std::move(product));
  // When nothing has been counted yet there is nothing to raise: a later first count will include
  // this product.
  if (run.products) ++*run.products;
  if (withOpeningStock) {
    OpeningStockRequest request;
    request.orgId = run.orgId;
    // The stock entry needs the id of the stored product, so it can only follow the creation.
    request.productId = stored.id;
    request.quantity = *row.openingQty;
    request.unitCost = openingCost;
    inventory_->recordOpeningStock(request);
  }

  row.isValid = true;
  row.error.reset();
  row.product = std::move(stored);
  return row;
}

int64_t ExcelImportService::productCount(const std::string& orgId) const {
  return storage_->database().collection<Product>().filter().orgIdEqualTo(orgId).count();
}

// Counts anew on each call, unlike importRow, which keeps a running number.
std::string ExcelImportService::generateSku(const std::string& orgId) const { return numberedSku(productCount(orgId)); }

}  // namespace quellix
