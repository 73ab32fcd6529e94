#pragma once

#include <QAbstractListModel>
#include <utility>
#include <vector>

namespace quellix::app {

// A list model over one page of rows already formatted for a delegate to paint. The rows are
// replaced whole on every refresh, so a view never sees a half-updated page; what a row answers
// to `data()` is left to the model that names the row type.
template <typename RowType>
class RowListModel : public QAbstractListModel {
 public:
  using Row = RowType;

  using QAbstractListModel::QAbstractListModel;

  void setRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  const Row& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  const std::vector<Row>& rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

 protected:
  // For a model that changes rows in place (an animation step), then tells its views itself.
  Row& mutableRow(int index) { return rows_.at(static_cast<size_t>(index)); }

 private:
  std::vector<Row> rows_;
};

}  // namespace quellix::app
