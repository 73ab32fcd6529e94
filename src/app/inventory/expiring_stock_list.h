#pragma once

#include <QListView>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/inventory/expiring_stock_item.h"

namespace quellix::app {

// The expiring batches as one list view: a warning avatar, the product name, the batch, its expiry
// date and what it holds, and the status chip ("Today", "3 days", "Expired"). A tap opens the
// product's detail dialog.
class ExpiringStockList : public QListView {
  Q_OBJECT

 public:
  explicit ExpiringStockList(const ScreenContext& context, QWidget* parent = nullptr);

  void setItems(std::vector<ExpiringStockItem> items);
  int rowCountShown() const;
  // A row as text, for tests: "<title>|<subtitle>|<chip>".
  QString rowText(int row) const;
  bool rowExpired(int row) const;
  void tapRow(int row);

 private:
  ScreenContext context_;
};

}  // namespace quellix::app
