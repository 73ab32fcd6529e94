#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

#include "core/model/expense.h"

namespace quellix::app {

// One page of expenses with the texts their rows show, already formatted.
class ExpenseListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Row {
    Expense expense;
    QString title;
    QString subtitle;
    QString notes;  // empty: no notes line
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
