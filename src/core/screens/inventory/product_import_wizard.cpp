/*
 * Takes an import from the chosen file to the closing lines, with the gateway reading and writing
 * the products. fileChosen stores the bytes and starts the preview, whose answer lands in result_;
 * startImport sends the stored bytes again and replaces result_ with the outcome, so the finish
 * lines then describe the import and no longer the preview. Each posted task works on copies of
 * the bytes and settings taken when it was posted. A failure caught in a task clears its busy flag
 * and becomes a toast, leaving the step as it is.
 */
#include "core/screens/inventory/product_import_wizard.h"

#include <exception>
#include <utility>

#include "core/screens/inventory/product_form_save.h"
#include "core/util/scheduler.h"

namespace quellix {

ProductImportWizard::ProductImportWizard(ProductImportGateway& gateway, Scheduler& scheduler)
    : gateway_(gateway), scheduler_(scheduler) {}

// Posted tasks hold a share of this flag and may run after the wizard is destroyed; clearing it
// tells them that their this pointer must not be used.
ProductImportWizard::~ProductImportWizard() { *alive_ = false; }

void ProductImportWizard::changed() {
  // Calling an empty std::function throws, so a callback that was not set is skipped.
  if (onChanged) onChanged();
}

void ProductImportWizard::toast(Toast::Kind kind, std::string text, bool okAction) {
  if (onToast) onToast(Toast{kind, std::move(text), okAction});
}

void ProductImportWizard::fileChosen(std::string bytes) {
  file_ = std::move(bytes);
  step_ = Step::preview;
  changed();
  runPreview();
}

void ProductImportWizard::filePickFailed(const std::string& failureText) {
  toast(Toast::Kind::error, "Error picking file: " + failureText);
}

void ProductImportWizard::runPreview() {
  if (!file_ || file_->empty()) return;
  analysing_ = true;
  changed();
  scheduler_.post([this, alive = alive_, bytes = *file_, config = config_] {
    if (!*alive) return;
    try {
      ExcelImportResult result = gateway_.previewImport(bytes, gateway_.organizationId(), config);
      // Tested again because the wizard may be destroyed while the gateway call runs, and the
      // lines below write its members.
      if (!*alive) return;
      result_ = std::move(result);
      analysing_ = false;
      changed();
    } catch (const std::exception& failure) {
      if (!*alive) return;
      analysing_ = false;
      changed();
      toast(Toast::Kind::error, "Preview error: " + productScreenFailureText(failure));
    }
  });
}

void ProductImportWizard::cycleDuplicateHandling() {
  switch (config_.duplicateHandling) {
    case DuplicateHandling::skip: config_.duplicateHandling = DuplicateHandling::update; break;
    case DuplicateHandling::update: config_.duplicateHandling = DuplicateHandling::createNew; break;
    case DuplicateHandling::createNew: config_.duplicateHandling = DuplicateHandling::skip; break;
  }
  changed();
}

void ProductImportWizard::setCreateMissingCategories(bool on) {
  config_.createMissingCategories = on;
  changed();
}

void ProductImportWizard::setImportOpeningStock(bool on) {
  config_.importOpeningStock = on;
  changed();
}

void ProductImportWizard::backToFileSelection() {
  step_ = Step::selectFile;
  changed();
}

bool ProductImportWizard::canImport() const {
  // Invalid rows do not block the import: 3 valid and 2 invalid rows can be imported, 0 valid rows
  // cannot.
  return result_ && !result_->failed() && result_->validCount() >= 1 && !importing_;
}

std::string ProductImportWizard::importButtonLabel() const {
  return "Import " + std::to_string(result_ ? result_->validCount() : 0) + " Products";
}

void ProductImportWizard::startImport() {
  // The busy flag is set before the task is posted, so a second press stops here and the file is
  // not imported twice.
  if (!file_ || file_->empty() || importing_) return;
  importing_ = true;
  changed();
  scheduler_.post([this, alive = alive_, bytes = *file_, config = config_] {
    if (!*alive) return;
    try {
      ExcelImportResult result = gateway_.executeImport(bytes, gateway_.organizationId(), config);
      if (!*alive) return;
      // The product lists are told to read afresh when at least one row counted as valid.
      if (result.validCount() > 0) gateway_.productsChanged();
      importing_ = false;
      result_ = std::move(result);
      step_ = Step::finish;
      changed();
    } catch (const std::exception& failure) {
      if (!*alive) return;
      importing_ = false;
      changed();
      toast(Toast::Kind::error, "Import error: " + productScreenFailureText(failure));
    }
  });
}

void ProductImportWizard::downloadTemplate() {
  // Runs within the call and not as a posted task, so it needs neither a busy flag nor a test of
  // alive_.
  try {
    const std::filesystem::path file = gateway_.saveTemplate();
    toast(Toast::Kind::info, "Template saved to: " + file.string(), true);
  } catch (const std::exception& failure) {
    toast(Toast::Kind::error, "Error saving template: " + productScreenFailureText(failure));
  }
}

std::optional<std::string> ProductImportWizard::finishError() const {
  // A file that failed as a whole imported nothing; saying "0 products" would hide why.
  if (result_ && result_->failed()) return result_->error;
  return std::nullopt;
}

std::string ProductImportWizard::finishSuccessLine() const {
  return "Successfully imported " + std::to_string(result_ ? result_->validCount() : 0) + " products.";
}

std::optional<std::string> ProductImportWizard::finishFailedRowsLine() const {
  if (!result_ || result_->invalidCount() < 1) return std::nullopt;
  return std::to_string(result_->invalidCount()) + " rows could not be imported.";
}

std::string ProductImportWizard::duplicateHandlingDescription(DuplicateHandling handling) {
  switch (handling) {
    case DuplicateHandling::skip: return "Skip rows with existing SKU";
    case DuplicateHandling::update: return "Update existing products";
    case DuplicateHandling::createNew: return "Create new product with unique SKU";
  }
  return {};
}

}  // namespace quellix
