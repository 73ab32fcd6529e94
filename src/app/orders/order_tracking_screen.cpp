/*
 * Builds the order tracking page: a tab bar above a stack of two views, customer bookings first
 * and the vendor wishlist second. The tab controller holds the selected index, and its change
 * signal turns the stack to the same page.
 */
#include "app/orders/order_tracking_screen.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/segmented_tab_bar.h"
#include "app/kit/tab_selection_controller.h"
#include "app/orders/tracking_order_tab_view.h"
#include "app/shell/catalogue_text.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

OrderTrackingScreen::OrderTrackingScreen(const ScreenContext& context, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OrderTrackingScreen"));
  const AppLocalizations& l10n = *context.l10n;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 16, 0, 0);
  column->setSpacing(16);

  tabs_ = new TabSelectionController(2, this);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(16, 0, 16, 0);
  bar->addWidget(new SegmentedTabBar(
      *context.theme, {catalogueText(l10n.customerBookings()), catalogueText(l10n.vendorWishlist())}, tabs_));
  column->addLayout(bar);

  tabPages_ = new QStackedWidget;
  customers_ = new CustomerTrackingView(context);
  vendors_ = new VendorTrackingView(context);
  // The order of these two calls must match the order of the tab labels, since tab and page are
  // paired by index alone.
  tabPages_->addWidget(customers_);
  tabPages_->addWidget(vendors_);
  column->addWidget(tabPages_, 1);
  connect(tabs_, &TabSelectionController::indexChanged, tabPages_, &QStackedWidget::setCurrentIndex);
}

}  // namespace quellix::app
