#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace quellix::app {

// The history's list: a day heading before each day's movements. A row is either a heading
// (its day text) or a movement (its index among the loaded rows).
class StockHistoryModel : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Item {
    bool heading = false;
    QString day;
    size_t row = 0;
    bool spacer = false;  // the free space after the last row
  };
  static constexpr int kItemRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  void setItems(std::vector<Item> items);
  const Item& item(int index) const { return items_[static_cast<size_t>(index)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<Item> items_;
};

}  // namespace quellix::app
