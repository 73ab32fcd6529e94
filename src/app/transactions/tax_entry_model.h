#pragma once

#include <QString>

#include "app/kit/row_list_model.h"
#include "core/model/tax_entry.h"

namespace quellix::app {

struct TaxEntryRow {
  TaxEntry entry;
  QString party;
  QString tax;
  QString source;
  QString detail;  // "<number> • yyyy-MM-dd HH:mm"
};

// One tab's rows of the tax report, with the texts they show, already formatted.
class TaxEntryModel : public RowListModel<TaxEntryRow> {
  Q_OBJECT

 public:
  using RowListModel::RowListModel;

  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace quellix::app
