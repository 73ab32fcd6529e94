#pragma once

#include <QString>

#include "app/kit/row_list_model.h"
#include "core/accounting/transaction_list_item.h"
#include "core/util/date_time.h"

namespace quellix::app {

struct TransactionGroupRow {
  bool isHeading = false;
  // A heading.
  DateTime day;
  int dayOfMonth = 0;
  bool isToday = false;
  bool expanded = false;
  // How far the chevron has turned, 0 (pointing down) to 1 (half a turn, open).
  double turn = 0;
  QString heading;
  QString countText;
  QString total;
  // A transaction.
  GlobalTransactionItem item;
  QString party;
  QString amount;
  QString typeLabel;
  QString detail;  // "<number> • yyyy-MM-dd HH:mm"
  // How much of the card shows while its day opens or closes: 0 nothing, 1 all of it.
  double reveal = 1;

  bool operator==(const TransactionGroupRow&) const = default;
};

// The page of the all-transactions list as one column of rows: each day's heading card, followed
// by its transactions' cards while the day is open. Texts come formatted.
class TransactionGroupModel : public RowListModel<TransactionGroupRow> {
  Q_OBJECT

 public:
  using RowListModel::RowListModel;

  // The index of the heading of that day, -1 when it is not on the page.
  int headingRow(const DateTime& day) const;
  // One step of a day's opening or closing: its cards' reveal and its chevron's turn, in place.
  void setMotion(const DateTime& day, double reveal, double turn);

  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace quellix::app
