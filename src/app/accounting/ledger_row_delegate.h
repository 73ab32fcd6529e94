#pragma once

#include <QStyledItemDelegate>

#include "app/theme/theme_data.h"

namespace quellix::app {

// Paints the rows of the ledger lists from their item data: a group heading (picture, bold name,
// subtitle, expansion arrow) or a row (optional sub-item arrow, title, subtitle, amount at the
// right in its colour), so that a list of any length is one view.
class LedgerRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum Role {
    kSubtitleRole = Qt::UserRole + 1,
    kAmountRole,        // QString, the formatted amount
    kAmountColourRole,  // Argb as qulonglong
    kGroupRole,         // bool: a group heading
    kSubItemRole,       // bool: draw the sub-item arrow
    kPictureRole,       // QString, the named picture of a group
  };

  struct Metrics {
    int rowHeight = 64;
    int groupHeight = 64;
    int titleSize = 16;
    int subtitleSize = 13;
    int amountSize = 14;
    bool monospacedSubtitle = false;
    bool dividers = true;
  };

  LedgerRowDelegate(const ThemeData& theme, Metrics metrics, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void paintGroup(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

  ThemeData theme_;
  Metrics metrics_;
};

}  // namespace quellix::app
