#pragma once

#include <QStyledItemDelegate>

#include "app/theme/theme_data.h"

namespace quellix::app {

// Paints one journal entry of the journal list as a card: number and date, narration, the first
// two lines with their debit or credit, how many lines are left out, and the total.
class JournalEntryCardDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum Role {
    kVoucherRole = Qt::UserRole + 1,  // QString
    kDateRole,                        // QString, formatted
    kNarrationRole,                   // QString, "No Narration" when empty
    kLineLabelsRole,                  // QStringList, "Ledger #7" per shown line
    kLineAmountsRole,                 // QStringList, "Dr: ..." or "Cr: ..."
    kLineDebitsRole,                  // QVariantList of bool
    kMoreLinesRole,                   // QString, empty when every line is shown
    kTotalRole,                       // QString, "Total: ..."
  };

  explicit JournalEntryCardDelegate(const ThemeData& theme, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ThemeData theme_;
};

}  // namespace quellix::app
