#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/vendor.h"
#include "core/state/state.h"

namespace quellix::app {

class ContactListPage;
class PartyListModel;
class PartyRowDelegate;
class TappableListView;
template <class T>
class QuellContactListScaffold;

// The organisation's active vendors, 30 a page, with a search (name or phone), each with its
// balance and what it means. A row opens the vendor's history; its buttons pay the vendor (for
// roles that may make payments) and edit it; the floating button adds a vendor. The search text
// and the page are the application's; the page and count follow the vendor rows.
class VendorScreen : public QWidget {
  Q_OBJECT

 public:
  explicit VendorScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~VendorScreen() override;

  ContactListPage* page() const;
  QWidget* addButton() const { return add_; }
  PartyListModel* model() const;
  TappableListView* list() const;
  PartyRowDelegate* delegate() const;

  void showAddVendorDialog(std::optional<Vendor> existingVendor = std::nullopt);
  void showPaymentDialog(int row);
  void openHistory(int row);

 private:
  QWidget* buildList(const std::vector<Vendor>& vendors);
  QWidget* buildEmpty();
  void showCounts();
  void onRowTapped(int row, QPoint where, QRect rowRect);

  ScreenContext context_;
  QuellContactListScaffold<Vendor>* scaffold_ = nullptr;
  QWidget* add_ = nullptr;
  QPointer<PartyListModel> model_;
  QPointer<TappableListView> list_;
  QPointer<PartyRowDelegate> delegate_;
  std::vector<Vendor> shown_;
  std::vector<Subscription> watches_;
};

}  // namespace quellix::app
