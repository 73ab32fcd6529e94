#include "app/transactions/tax_entry_model.h"

namespace quellix::app {

QVariant TaxEntryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return row(index.row()).party;
}

}  // namespace quellix::app
