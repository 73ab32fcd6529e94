#pragma once

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/vendor.h"
#include "core/screens/parties/party_history_query.h"
#include "core/screens/parties/vendor_history_rules.h"
#include "core/state/state.h"

class QLabel;
class QPushButton;

namespace quellix::app {

class HistoryRowModel;
class PartyHistoryList;
class QuellPagination;

// One vendor's name and balance (following the vendor row) over its journal entries, newest
// first, 20 a page: purchases, payments and voids. From here the vendor is edited or archived
// (only with a balance of exactly 0), a purchase invoice voided, and a payment recorded.
class VendorHistoryScreen : public QWidget {
  Q_OBJECT

 public:
  VendorHistoryScreen(const ScreenContext& context, Vendor vendor, QWidget* parent = nullptr);
  ~VendorHistoryScreen() override;

  // The vendor row as stored now; the route's copy while it cannot be read.
  const Vendor& shownVendor() const { return shown_; }
  VendorHistoryQuery query() const { return {shown_.id, page_, 20}; }
  void setPage(int page);
  const std::vector<VendorHistoryRow>& rows() const { return rows_; }
  HistoryRowModel* model() const;
  QuellPagination* pagination() const;
  QWidget* shownView() const;
  QWidget* emptyView() const;
  QLabel* nameLabel() const { return name_; }
  QLabel* balanceLabel() const { return balance_; }
  QPushButton* paymentButton() const { return pay_; }

  void editVendor();
  void deleteVendor();
  void recordPayment();
  // The menu's "Void Invoice" for a row: asks, then voids the invoice behind the entry.
  void requestVoid(int row);

 private:
  void followVendor();
  void watchPage();
  void showPage();
  void showVendor();
  void voidEntry(const std::string& voucherNumber, bool forcePriorPeriod);
  void refreshAfterWrite();

  ScreenContext context_;
  Vendor shown_;
  int page_ = 1;
  std::vector<VendorHistoryRow> rows_;
  Subscription vendorWatch_;
  Subscription pageWatch_;
  Subscription countWatch_;
  std::vector<Subscription> watches_;
  QLabel* name_ = nullptr;
  QLabel* avatar_ = nullptr;
  QLabel* balance_ = nullptr;
  PartyHistoryList* history_ = nullptr;
  QPushButton* pay_ = nullptr;
};

}  // namespace quellix::app
