/*
 * Uses the import service as the providers hand it out, over the fixture's storage, account and
 * scheduler. One test checks that an import reaches a listener on the product list, the other that
 * the template can be saved and overwritten. List updates arrive when the scheduler runs its
 * pending work, so the test runs it before each count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/inventory/import/excel_import_providers.h"
#include "core/inventory/import/import_fixture.h"
#include "core/inventory/inventory_providers.h"
#include "core/inventory/product_search_providers.h"
#include "core/inventory/xlsx/xlsx_reader.h"
#include "core/state/runtime_providers.h"
#include "support/temp_dir.h"

namespace quellix::testing {
namespace {

class ImportProvidersTest : public ImportTest {
 protected:
  // The deleter does nothing because `storage_` owns the scheduler.
  ImportProvidersTest()
      : container_({localStorageServiceProvider.overrideWithValue(storage_.servicePtr()),
                    authServiceProvider.overrideWithValue(auth_),
                    schedulerProvider.overrideWithValue(
                        std::shared_ptr<Scheduler>(&storage_.scheduler(), [](Scheduler*) {}))}) {}

  ProviderContainer container_;
};

TEST_F(ImportProvidersTest, AnImportThroughTheProviderReachesTheProductList) {
  int lists = 0;
  size_t lastSize = 0;
  Subscription list = container_.listen(
      productListProvider,
      [&](const AsyncValue<std::vector<Product>>& value) {
        if (value.isLoading()) return;  // read on a worker
        ++lists;
        lastSize = value.value().size();
      },
      true);
  storage_.scheduler().runPending();
  ASSERT_EQ(lists, 1);

  std::vector<std::vector<Cell>> rows = {{"Name", "SKU", "Cost", "Qty", "Category", "Vendor"}};
  // The 30 products come with 4 categories and 5 vendors, yet the list must reload just once for
  // all these writes.
  for (int i = 1; i <= 30; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({"Item " + n, "", "5", "2", "Group " + std::to_string(i % 4), "Vendor " + std::to_string(i % 5)});
  }
  const std::shared_ptr<ExcelImportService> service = container_.read(excelImportServiceProvider);
  const ExcelImportResult result = service->executeImport(workbook(rows), orgId(), ImportConfig{});
  ASSERT_EQ(result.validRows, 30);
  storage_.scheduler().runPending();
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(lastSize, 30u);
}

TEST_F(ImportProvidersTest, TheTemplateIsSavedIntoAFolderAndReplacedOnTheNextSave) {
  TempDir dir;
  const std::shared_ptr<ExcelImportService> service = container_.read(excelImportServiceProvider);
  // The test does not create this folder; the save has to.
  const std::filesystem::path folder = dir / "templates";
  const std::filesystem::path file = service->saveTemplateToFile(folder);
  EXPECT_EQ(file, folder / "product_import_template.xlsx");
  // Cuts the file to 10 bytes, so it can be read again below only if the second save wrote it
  // anew.
  std::filesystem::resize_file(file, 10);
  EXPECT_EQ(service->saveTemplateToFile(folder), file);
  const auto sheet = XlsxReader().readFirstSheetFromFile(file);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->name, "Products");
  // Rows and columns count from 0 here: row 1 is the example under the header.
  EXPECT_EQ(sheet->cell(1, 0).text, "Laptop Dell XPS 15");
}

}  // namespace
}  // namespace quellix::testing
