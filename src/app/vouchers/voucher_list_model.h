#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "core/model/voucher.h"

namespace quellix::app {

// One page of vouchers with the texts their rows show, already formatted.
class VoucherListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Row {
    Voucher voucher;
    QString number;
    QString subtitle;  // date • notes, then "Ref: ..." on its own line
    QString amount;
  };

  using QAbstractListModel::QAbstractListModel;

  void setRows(std::vector<Row> rows);
  const Row& row(int index) const { return rows_.at(static_cast<size_t>(index)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Row> rows_;
};

}  // namespace quellix::app
