#pragma once

#include <QFrame>
#include <QPointer>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/customer.h"
#include "core/model/invoice.h"
#include "core/screens/parties/party_history_query.h"
#include "core/state/state.h"

namespace quellix::app {

class HistoryRowModel;
class PartyHistoryList;
class QuellDialogOverlay;
class QuellPagination;

// One customer's invoices, newest first, 20 a page, each with its number, total, status and
// date; a sale not yet cancelled can be voided from its menu (asking again for one of an earlier
// month). The pages are read when shown and again after a void made here.
// Apart from the vendor history on purpose (a dialog over invoices, not a page over journal
// entries, with other actions); the two share their list area, PartyHistoryList.
class CustomerHistoryDialog : public QFrame {
  Q_OBJECT

 public:
  CustomerHistoryDialog(const ScreenContext& context, Customer customer, QWidget* parent = nullptr);
  ~CustomerHistoryDialog() override;

  static QuellDialogOverlay* open(QWidget* context, const ScreenContext& screen, const Customer& customer);

  CustomerHistoryQuery query() const { return {customer_.id, page_, 20}; }
  void setPage(int page);
  const std::vector<Invoice>& invoices() const { return invoices_; }
  HistoryRowModel* model() const;
  QuellPagination* pagination() const;
  QWidget* shownView() const;
  QWidget* emptyView() const;
  QWidget* contactBlock() const { return contact_; }

  // The menu's "Void Invoice" for a row: asks, then voids.
  void requestVoid(int row);

 private:
  void watchPage();
  void showPage();
  void voidInvoice(const Invoice& invoice, bool forcePriorPeriod);
  void afterVoid(const QString& toast);

  ScreenContext context_;
  Customer customer_;
  int page_ = 1;
  std::vector<Invoice> invoices_;
  Subscription pageWatch_;
  Subscription countWatch_;
  PartyHistoryList* history_ = nullptr;
  QWidget* contact_ = nullptr;
};

}  // namespace quellix::app
