#pragma once

#include <QListView>
#include <QStyledItemDelegate>

#include "app/theme/theme_data.h"

namespace quellix::app {

class ActivityListModel;

// Paints the rows of an ActivityListModel: an icon in a tinted circle, the title and the line
// under it, and the amount at the end; heading rows as a bold title in the primary colour.
class ActivityRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  struct Look {
    QString icon;  // a name of the program's line icons
    Argb iconColour = 0;
    int iconSize = 16;
    int circle = 32;
    double titleSize = 14;
    int titleWeight = 700;
    int titleLines = 1;
    double amountSize = 14;
    int verticalPadding = 8;
    bool onCard = false;  // each row on a card of its own, 8 px apart
    bool dividers = false;  // a 1-px line between rows
  };

  ActivityRowDelegate(const ThemeData& theme, Look look, const ActivityListModel& model, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // A list view over `model` drawn by a delegate of this look: no selection, no frame, the
  // page's background showing through.
  static QListView* makeView(const ThemeData& theme, Look look, ActivityListModel* model, QWidget* parent = nullptr);

 private:
  ThemeData theme_;
  Look look_;
  const ActivityListModel& model_;
};

}  // namespace quellix::app
