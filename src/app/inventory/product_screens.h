#pragma once

namespace quellix::app {

class ScreenRegistry;

// The product form ("AddEditProductScreen", for creating and for editing), the spreadsheet
// import wizard ("ExcelImportWizard") and the stock movement history ("InventoryHistoryScreen").
void registerProductScreens(ScreenRegistry& registry);

}  // namespace quellix::app
