#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "app/theme/theme_data.h"

namespace quellix::app {

// What one row of the payroll lists shows, already turned into text and colours.
struct PayrollRowView {
  QString letter;
  Argb avatarColour = 0;
  QString title;
  QString firstLine;
  QString secondLine;  // none when empty
  Argb secondLineColour = 0;
  QString amount;
  Argb amountColour = 0;
  QString under;  // the badge text, or the small line under the amount
  bool underIsBadge = false;
  Argb badgeColour = 0;
  bool hasMenu = false;
};

class PayrollRowModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;
  void setRows(std::vector<PayrollRowView> rows);
  const PayrollRowView& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<PayrollRowView> rows_;
};

// Paints a row as the kit's standard list tile: a lettered avatar, title and subtitle lines,
// the amount and its badge or note on the right, and the menu dots when the row has a menu.
class PayrollRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  PayrollRowDelegate(const ThemeData& theme, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Whether a click at `point` of a row drawn in `rect` hits its menu dots.
  static bool hitsMenu(const QRect& rect, const QPoint& point);

 private:
  ThemeData theme_;
};

// The list: rows of the model, the menu dots of a row reported with the row's index.
class PayrollRowListView : public QListView {
  Q_OBJECT

 public:
  PayrollRowListView(const ThemeData& theme, std::function<void(int row, QPoint globalPosition)> onMenu,
                     QWidget* parent = nullptr);
  PayrollRowModel* rowModel() const { return model_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  PayrollRowModel* model_;
  std::function<void(int, QPoint)> onMenu_;
};

}  // namespace quellix::app
