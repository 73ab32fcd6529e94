/*
 * Backs the expiring-stock page: read stores the fetched batches in items_, and filter narrows
 * that stored list for a search without asking the service again.
 */
#include "app/inventory/expiring_stock_screen.h"

#include "app/inventory/expiring_stock_list.h"
#include "core/inventory/inventory_service.h"

namespace quellix::app {

ExpiringStockScreen::ExpiringStockScreen(const ScreenContext& context, QWidget* parent)
    : ExpiringStockScreen(context, new ExpiringStockList(context), parent) {}

// The public constructor creates the list and passes it here, so the base and list_ get the same
// pointer.
ExpiringStockScreen::ExpiringStockScreen(const ScreenContext& context, ExpiringStockList* list, QWidget* parent)
    : StockAlertScreen(context, QStringLiteral("ExpiringStockScreen"), QStringLiteral("Search expiring items..."), list,
                       parent),
      list_(list) {}

void ExpiringStockScreen::read(InventoryService& service, const std::string& orgId) {
  items_ = service.getExpiringProducts(orgId);
}

void ExpiringStockScreen::filter(const std::string& search) {
  std::vector<ExpiringStockItem> shown = StockAlertLists::filterExpiring(items_, search);
  // Asked before the move, which leaves shown unspecified.
  const bool any = !shown.empty();
  list_->setItems(std::move(shown));
  showRows(any, StockAlertLists::expiringEmpty(items_.empty(), search));
}

}  // namespace quellix::app
