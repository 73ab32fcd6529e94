#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <vector>

#include "app/theme/argb.h"

namespace quellix::app {

// One row of the stock warnings (notification menu, alerts screen), already written out: a
// section title, or a warning with its leading mark, its lines and an optional trailing chip.
struct AlertListRow {
  bool section = false;
  QString title;
  QString subtitle;  // may hold a line break
  QString icon;      // a line icon name; empty: `letter` in the circle
  QString letter;
  Argb iconColour = 0;
  Argb circleColour = 0;  // 0: no circle
  Argb subtitleColour = 0;
  int titleWeight = 500;
  QString chip;  // empty: no chip
  Argb chipColour = 0;
  QString trailing;  // plain text at the end (a price), when there is no chip
  int64_t productId = 0;
};

class AlertListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setRows(std::vector<AlertListRow> rows);
  const std::vector<AlertListRow>& rows() const { return rows_; }
  const AlertListRow& row(int index) const { return rows_.at(static_cast<size_t>(index)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<AlertListRow> rows_;
};

}  // namespace quellix::app
