#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace quellix::app {

// One row of the dashboard's entry lists, already written out: a journal entry (title, the line
// under it, the amount), or, in the grouped recent activities, a day heading.
struct ActivityListRow {
  bool heading = false;
  QString title;
  QString subtitle;
  QString amount;
};

// The rows of the activity card, the day book and the recent activities, for a list view.
class ActivityListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setRows(std::vector<ActivityListRow> rows);
  const std::vector<ActivityListRow>& rows() const { return rows_; }
  const ActivityListRow& row(int index) const { return rows_.at(static_cast<size_t>(index)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<ActivityListRow> rows_;
};

}  // namespace quellix::app
