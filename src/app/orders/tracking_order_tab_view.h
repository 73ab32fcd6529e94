#pragma once

#include <QWidget>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/model/tracking_order.h"
#include "core/state/state.h"

class QPushButton;
class QStackedWidget;

namespace quellix::app {

class QuellDialogOverlay;
class QuellEmptyState;
class QuellErrorState;
class TrackingOrderCardListView;

// One tab of the order tracking page: the live orders of one type as cards, the empty, loading
// and error states, and the floating button that adds an order of that type. Tapping a card's
// status chip changes its status; its actions button edits or deletes it.
class TrackingOrderTabView : public QWidget {
  Q_OBJECT

 public:
  enum Page { kLoadingPage = 0, kErrorPage = 1, kEmptyPage = 2, kListPage = 3 };

  TrackingOrderTabView(const ScreenContext& context, TrackingOrderType type, QWidget* parent = nullptr);

  TrackingOrderType type() const { return type_; }
  QStackedWidget* pages() const { return pages_; }
  QuellEmptyState* emptyState() const { return empty_; }
  QuellErrorState* errorState() const { return error_; }
  TrackingOrderCardListView* list() const { return list_; }
  QPushButton* addButton() const { return add_; }

  QuellDialogOverlay* openAddDialog();
  QuellDialogOverlay* openStatusChooser(const TrackingOrder& order);
  QuellDialogOverlay* openActions(const TrackingOrder& order);
  QuellDialogOverlay* confirmDelete(const TrackingOrder& order);

 private:
  void refresh();
  bool isShown(const TrackingOrder& order) const;

  ScreenContext context_;
  TrackingOrderType type_;
  std::vector<Subscription> subscriptions_;
  QStackedWidget* pages_ = nullptr;
  QuellEmptyState* empty_ = nullptr;
  QuellErrorState* error_ = nullptr;
  TrackingOrderCardListView* list_ = nullptr;
  QPushButton* add_ = nullptr;
};

// The first tab: customer bookings.
class CustomerTrackingView : public TrackingOrderTabView {
  Q_OBJECT

 public:
  explicit CustomerTrackingView(const ScreenContext& context, QWidget* parent = nullptr)
      : TrackingOrderTabView(context, TrackingOrderType::customer, parent) {}
};

// The second tab: the vendor wishlist.
class VendorTrackingView : public TrackingOrderTabView {
  Q_OBJECT

 public:
  explicit VendorTrackingView(const ScreenContext& context, QWidget* parent = nullptr)
      : TrackingOrderTabView(context, TrackingOrderType::vendor, parent) {}
};

}  // namespace quellix::app
