#pragma once

#include <QWidget>

#include "app/shell/screen_context.h"

class QStackedWidget;

namespace quellix::app {

class CustomerTrackingView;
class TabSelectionController;
class VendorTrackingView;

// The order tracking page: customer bookings and the vendor wishlist on two tabs, informal lists
// that post nothing to the books. It opens on the bookings each time.
class OrderTrackingScreen : public QWidget {
  Q_OBJECT

 public:
  explicit OrderTrackingScreen(const ScreenContext& context, QWidget* parent = nullptr);

  TabSelectionController* tabs() const { return tabs_; }
  QStackedWidget* tabPages() const { return tabPages_; }
  CustomerTrackingView* customerView() const { return customers_; }
  VendorTrackingView* vendorView() const { return vendors_; }

 private:
  TabSelectionController* tabs_;
  QStackedWidget* tabPages_;
  CustomerTrackingView* customers_;
  VendorTrackingView* vendors_;
};

}  // namespace quellix::app
