#pragma once

#include <QWidget>
#include <string>

#include "app/shell/screen_context.h"
#include "core/screens/inventory/stock_alert_lists.h"

class QStackedLayout;

namespace quellix {
class InventoryService;
}

namespace quellix::app {

class InventoryLoadError;
class QuellEmptyState;
class QuellSearchField;

// The layout the low-stock and expiring lists share: loaded once when the screen opens (the
// loading state until then), then a search field over the list or its empty view. A failed load,
// or no organisation, shows the error with Retry instead of loading for ever.
class StockAlertScreen : public QWidget {
  Q_OBJECT

 public:
  bool isLoading() const { return loading_; }
  QuellSearchField* searchField() const { return search_; }
  QuellEmptyState* emptyState() const { return empty_; }
  InventoryLoadError* loadError() const { return error_; }
  // Loads again (Retry); the first load runs once the screen has been shown.
  void load();

 protected:
  StockAlertScreen(const ScreenContext& context, const QString& objectName, const QString& hint, QWidget* list,
                   QWidget* parent);

  // Reads the screen's list from the engine; a failure throws.
  virtual void read(InventoryService& service, const std::string& orgId) = 0;
  // Applies the search text to the loaded list and calls showRows.
  virtual void filter(const std::string& search) = 0;
  void showRows(bool any, const StockAlertEmptyText& empty);

  ScreenContext context_;

 private:
  void showError(const QString& message);

  bool loading_ = true;
  QStackedLayout* faces_;
  QStackedLayout* area_;
  QWidget* loadingFace_;
  QWidget* content_;
  QWidget* list_;
  QuellSearchField* search_;
  QuellEmptyState* empty_;
  InventoryLoadError* error_;
};

}  // namespace quellix::app
