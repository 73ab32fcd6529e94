#pragma once

#include <QStyledItemDelegate>

#include "app/theme/theme_data.h"
#include "app/transactions/tax_entry_model.h"

namespace quellix::app {

// Draws a tax report row as a card: the avatar in the row's colour, the party and the tax amount,
// then the source badge, the number and the time.
class TaxEntryDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kCardHeight = 72;

  TaxEntryDelegate(const ThemeData& theme, const TaxEntryModel& model, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Payable rows in the error colour, receivable ones in the success colour.
  static QColor rowColour(const ThemeData& theme, TaxEntryType type);

 private:
  ThemeData theme_;
  const TaxEntryModel& model_;
};

}  // namespace quellix::app
