/*
 * Takes the import wizard through its steps, from choosing a file over the preview to the finish,
 * with a fake gateway in place of the real import. Previews and imports are queued on a
 * ManualScheduler and run when a test calls runPending, so the state in between can be checked.
 * What the gateway should answer must therefore be set before runPending. Failures arrive in two
 * ways: a thrown error becomes a toast and leaves the step as it is, while an import result that
 * carries an error leads to the finish step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screens/inventory/product_import_wizard.h"
#include "core/util/error.h"
#include "core/util/scheduler.h"

namespace quellix::testing {
namespace {

// The error is passed in separately and is not derived from valid, so a caller gives a text for
// the rows that should count as errors.
ImportRowResult wizardRow(int64_t number, bool valid, std::optional<std::string> error = std::nullopt) {
  ImportRowResult row;
  row.rowNumber = number;
  row.isValid = valid;
  row.error = std::move(error);
  return row;
}

// Answers with prepared results and records what it was asked.
class FakeImportGateway : public ProductImportGateway {
 public:
  std::string organizationId() override {
    if (!hasOrganization) throw Error("Organization context not found");
    return "org-1";
  }
  ExcelImportResult previewImport(std::string_view bytes, const std::string&, const ImportConfig& config) override {
    // The bytes are copied because a string_view does not own them and the record is read after
    // the call has returned.
    previews.push_back({std::string(bytes), config});
    return preview;
  }
  ExcelImportResult executeImport(std::string_view bytes, const std::string&, const ImportConfig& config) override {
    // Recorded before the possible throw, so a failed import also counts as a call.
    imports.push_back({std::string(bytes), config});
    if (importFailure) throw Error(*importFailure);
    return imported;
  }
  std::filesystem::path saveTemplate() override {
    if (!signedIn) throw Error("Cannot download template: no signed-in user.");
    return "/docs/templates/user-1/product_import_template.xlsx";
  }
  void productsChanged() override { ++productListReloads; }

  struct Call {
    std::string bytes;
    ImportConfig config;
  };
  bool hasOrganization = true;
  bool signedIn = true;
  // Preview and import have separate answers, which lets a test have the file change between the
  // two.
  ExcelImportResult preview;
  ExcelImportResult imported;
  std::optional<std::string> importFailure;
  std::vector<Call> previews;
  std::vector<Call> imports;
  int productListReloads = 0;
};

class ProductImportWizardTest : public ::testing::Test {
 protected:
  // The wizard is handed gateway_ and scheduler_, so both are declared before it: they are built
  // first and destroyed after it.
  ProductImportWizardTest() : wizard_(gateway_, scheduler_) {
    wizard_.onToast = [this](const ProductImportWizard::Toast& toast) { toasts_.push_back(toast); };
  }

  FakeImportGateway gateway_;
  ManualScheduler scheduler_;
  ProductImportWizard wizard_;
  std::vector<ProductImportWizard::Toast> toasts_;
};

TEST_F(ProductImportWizardTest, ChoosingAFilePreviewsItAndTheImportEndsOnFinish) {
  gateway_.preview.totalRows = 4;
  gateway_.preview.validRows = 1;
  gateway_.preview.invalidRows = 1;
  gateway_.preview.skippedRows = 2;
  // Three of the four rows carry an error text, which gives the three errors expected below: one
  // invalid row and two skipped duplicates. The button counts the valid row alone.
  gateway_.preview.rows = {wizardRow(2, true), wizardRow(3, false, "Product name is required"),
                           wizardRow(4, false, "Duplicate SKU: A"), wizardRow(5, false, "Duplicate SKU: B")};
  wizard_.fileChosen("xlsx-bytes");
  // The step changes as soon as the file is chosen, while the analysis is still waiting in the
  // scheduler.
  EXPECT_EQ(wizard_.step(), ProductImportWizard::Step::preview);
  EXPECT_TRUE(wizard_.analysing());
  scheduler_.runPending();
  EXPECT_FALSE(wizard_.analysing());
  ASSERT_TRUE(wizard_.result().has_value());
  EXPECT_EQ(wizard_.result()->errors().size(), 3u);
  EXPECT_EQ(wizard_.importButtonLabel(), "Import 1 Products");
  EXPECT_TRUE(wizard_.canImport());

  // These counts differ from the preview's on purpose: "5 products" and "2 rows" can only come
  // from the import's own result.
  gateway_.imported.validRows = 5;
  gateway_.imported.invalidRows = 2;
  wizard_.startImport();
  EXPECT_TRUE(wizard_.importing());
  // Switching the button off while an import runs keeps the same file from being imported twice.
  EXPECT_FALSE(wizard_.canImport());
  // "Back" stays usable while the import runs; its end still moves to Finish.
  wizard_.backToFileSelection();
  EXPECT_EQ(wizard_.step(), ProductImportWizard::Step::selectFile);
  scheduler_.runPending();
  EXPECT_EQ(wizard_.step(), ProductImportWizard::Step::finish);
  EXPECT_FALSE(wizard_.importing());
  EXPECT_EQ(wizard_.finishSuccessLine(), "Successfully imported 5 products.");
  EXPECT_EQ(wizard_.finishFailedRowsLine(), std::optional<std::string>("2 rows could not be imported."));
  EXPECT_FALSE(wizard_.finishError().has_value());
  EXPECT_EQ(gateway_.productListReloads, 1);
  ASSERT_EQ(gateway_.imports.size(), 1u);
  // The import receives the bytes given to fileChosen, so the wizard has to hold on to them after
  // the preview.
  EXPECT_EQ(gateway_.imports[0].bytes, "xlsx-bytes");
}

TEST_F(ProductImportWizardTest, OptionsCycleAndReachTheNextPreview) {
  EXPECT_EQ(wizard_.config(), ImportConfig{});
  // The setting goes round in three steps: skip, update, create new, then skip again. The fourth
  // call below lands on update, so the preview can be seen to receive a changed setting.
  wizard_.cycleDuplicateHandling();
  EXPECT_EQ(wizard_.config().duplicateHandling, DuplicateHandling::update);
  wizard_.cycleDuplicateHandling();
  EXPECT_EQ(ProductImportWizard::duplicateHandlingDescription(wizard_.config().duplicateHandling),
            "Create new product with unique SKU");
  wizard_.cycleDuplicateHandling();
  EXPECT_EQ(wizard_.config().duplicateHandling, DuplicateHandling::skip);
  wizard_.cycleDuplicateHandling();
  wizard_.setCreateMissingCategories(false);
  wizard_.setImportOpeningStock(false);
  // The file is chosen after the options are set, because the gateway is handed the configuration
  // along with the bytes.
  wizard_.fileChosen("file");
  scheduler_.runPending();
  ASSERT_EQ(gateway_.previews.size(), 1u);
  EXPECT_EQ(gateway_.previews[0].config,
            (ImportConfig{DuplicateHandling::update, false, false}));
}

TEST_F(ProductImportWizardTest, NothingToImportKeepsTheButtonOff) {
  gateway_.preview.totalRows = 2;
  gateway_.preview.skippedRows = 2;
  wizard_.fileChosen("file");
  scheduler_.runPending();
  // A file made up of skipped rows is no failure, yet it leaves nothing to import, so the button
  // stays off and its label says 0.
  EXPECT_FALSE(wizard_.canImport());
  EXPECT_EQ(wizard_.importButtonLabel(), "Import 0 Products");
}

TEST_F(ProductImportWizardTest, AFileThatFailsAsAWholeShowsItsErrorNotZeroProducts) {
  gateway_.preview = ExcelImportResult::failure("Sheet is empty");
  wizard_.fileChosen("file");
  scheduler_.runPending();
  EXPECT_FALSE(wizard_.canImport());

  // The file changed between preview and import: the import reports the file's failure.
  gateway_.preview.error.reset();
  // With the error cleared and one valid row, the second preview allows an import to start.
  gateway_.preview.validRows = 1;
  wizard_.fileChosen("file");
  scheduler_.runPending();
  gateway_.imported = ExcelImportResult::failure("Failed to parse Excel file: not a workbook");
  wizard_.startImport();
  scheduler_.runPending();
  EXPECT_EQ(wizard_.step(), ProductImportWizard::Step::finish);
  EXPECT_EQ(wizard_.finishError(), std::optional<std::string>("Failed to parse Excel file: not a workbook"));
  // The import stored nothing, so the product list is not reloaded.
  EXPECT_EQ(gateway_.productListReloads, 0);
}

TEST_F(ProductImportWizardTest, FailuresBecomeToastsAndLeaveTheStep) {
  gateway_.hasOrganization = false;
  wizard_.fileChosen("file");
  scheduler_.runPending();
  // A failed analysis must also end the busy state, or the wizard would appear to work on forever.
  EXPECT_FALSE(wizard_.analysing());
  EXPECT_EQ(wizard_.step(), ProductImportWizard::Step::preview);
  ASSERT_EQ(toasts_.size(), 1u);
  EXPECT_EQ(toasts_[0].text, "Preview error: Exception: Organization context not found");

  gateway_.hasOrganization = true;
  gateway_.preview.validRows = 1;
  wizard_.fileChosen("file");
  scheduler_.runPending();
  // This one is thrown by the gateway, so the wizard stays on the preview, from where the import
  // can be started again.
  gateway_.importFailure = "database is locked";
  wizard_.startImport();
  scheduler_.runPending();
  EXPECT_EQ(wizard_.step(), ProductImportWizard::Step::preview);
  EXPECT_FALSE(wizard_.importing());
  EXPECT_EQ(toasts_.back().text, "Import error: Exception: database is locked");

  wizard_.filePickFailed("Exception: permission denied");
  EXPECT_EQ(toasts_.back().text, "Error picking file: Exception: permission denied");

  gateway_.signedIn = false;
  // The template is saved at once, without the scheduler, so the toast is there when the call
  // returns.
  wizard_.downloadTemplate();
  EXPECT_EQ(toasts_.back().text, "Error saving template: Exception: Cannot download template: no signed-in user.");
  gateway_.signedIn = true;
  wizard_.downloadTemplate();
  EXPECT_EQ(toasts_.back().kind, ProductImportWizard::Toast::Kind::info);
  EXPECT_EQ(toasts_.back().text, "Template saved to: /docs/templates/user-1/product_import_template.xlsx");
  EXPECT_TRUE(toasts_.back().okAction);
}

TEST(ProductImportWizardLifetimeTest, AResultArrivingAfterTheWizardIsGoneIsDropped) {
  FakeImportGateway gateway;
  ManualScheduler scheduler;
  {
    ProductImportWizard wizard(gateway, scheduler);
    wizard.fileChosen("file");
  }
  // The preview is still queued when the wizard is destroyed. Running it must neither touch the
  // wizard nor call the gateway, which the empty list of previews shows.
  scheduler.runPending();
  EXPECT_TRUE(gateway.previews.empty());
}

}  // namespace
}  // namespace quellix::testing
