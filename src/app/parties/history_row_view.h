#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "app/theme/theme_data.h"

class QListView;

namespace quellix::app {

// One card of a party's history (an invoice of a customer, an entry of a vendor), already
// turned into texts and colours.
struct HistoryRow {
  QString number;
  QString amount;
  QString chip;  // the status or the kind
  QColor chipText;
  QColor chipFill;
  QString date;
  QString narration;  // a second line under the chip, when not empty
  QString icon;
  QColor iconTint;
  QColor iconFill;
  QColor cardFill;
  QColor cardBorder;
  QColor numberColour;
  QColor amountColour;
  bool struck = false;
  bool hasMenu = false;
};

class HistoryRowModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void setRows(std::vector<HistoryRow> rows);
  const HistoryRow& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<HistoryRow> rows_;
};

// Paints the history cards 12 px apart; a row with a menu shows three dots at its right.
class HistoryRowDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kCardHeight = 76;
  static constexpr int kGap = 12;

  HistoryRowDelegate(const ThemeData& theme, const HistoryRowModel& model, QObject* parent);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Where the menu button sits in a row of `size`.
  static QRect menuRect(QSize size);
  // The row menu of a tap on the dots of a row with a menu: its one entry, "Void Invoice" in the
  // error colour, runs `onVoid`. Returns whether the tap was on the dots.
  static bool popupVoidMenu(QWidget* owner, QListView* list, const HistoryRowModel& model, int row, QPoint where,
                            QRect rowRect, const ThemeData& theme, std::function<void()> onVoid);

 private:
  ThemeData theme_;
  const HistoryRowModel& model_;
};

}  // namespace quellix::app
