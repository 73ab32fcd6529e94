#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "core/accounting/transaction_list_item.h"
#include "core/util/date_time.h"

namespace quellix::app {

// The page of the all-transactions list as one column of rows: each day's heading card, followed
// by its transactions' cards while the day is open. Texts come formatted.
class TransactionGroupModel : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Row {
    bool isHeading = false;
    // A heading.
    DateTime day;
    int dayOfMonth = 0;
    bool isToday = false;
    bool expanded = false;
    QString heading;
    QString countText;
    QString total;
    // A transaction.
    GlobalTransactionItem item;
    QString party;
    QString amount;
    QString typeLabel;
    QString detail;  // "<number> • yyyy-MM-dd HH:mm"
  };

  using QAbstractListModel::QAbstractListModel;

  void setRows(std::vector<Row> rows);
  const Row& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  // The index of the heading of that day, -1 when it is not on the page.
  int headingRow(const DateTime& day) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Row> rows_;
};

}  // namespace quellix::app
