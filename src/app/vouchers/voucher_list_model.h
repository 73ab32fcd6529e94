#pragma once

#include <QString>

#include "app/kit/row_list_model.h"
#include "core/model/voucher.h"

namespace quellix::app {

struct VoucherListRow {
  Voucher voucher;
  QString number;
  QString subtitle;  // date • notes, then "Ref: ..." on its own line
  QString amount;
};

// One page of vouchers with the texts their rows show, already formatted.
class VoucherListModel : public RowListModel<VoucherListRow> {
  Q_OBJECT

 public:
  using RowListModel::RowListModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace quellix::app
