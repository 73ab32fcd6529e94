#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "core/model/tax_entry.h"

namespace quellix::app {

// One tab's rows of the tax report, with the texts they show, already formatted.
class TaxEntryModel : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Row {
    TaxEntry entry;
    QString party;
    QString tax;
    QString source;
    QString detail;  // "<number> • yyyy-MM-dd HH:mm"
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
