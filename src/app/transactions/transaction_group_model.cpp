#include "app/transactions/transaction_group_model.h"

namespace quellix::app {

int TransactionGroupModel::headingRow(const DateTime& day) const {
  for (int i = 0; i < rowCount(); ++i) {
    if (row(i).isHeading && row(i).day == day) return i;
  }
  return -1;
}

QVariant TransactionGroupModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  const Row& r = row(index.row());
  return r.isHeading ? r.heading : r.party;
}

}  // namespace quellix::app
