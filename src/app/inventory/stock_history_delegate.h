#pragma once

#include <QStyledItemDelegate>
#include <memory>
#include <string>

#include "app/theme/theme_data.h"
#include "core/model/enums.h"

namespace quellix {
class OrgDateFormatters;
class OrgMoneyFormatters;
class StockHistory;
}  // namespace quellix

namespace quellix::app {

class StockHistoryModel;

// Paints the history's day headings and movement cards from the screen's state.
class StockHistoryDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  StockHistoryDelegate(const ThemeData& theme, const StockHistory& history, const StockHistoryModel& model,
                       QObject* parent = nullptr);

  void setFormatters(std::shared_ptr<const OrgDateFormatters> dates, std::shared_ptr<const OrgMoneyFormatters> money);
  // A movement type's colour and icon name on the row and its chip.
  static Argb typeColour(const ThemeData& theme, StockEntryType type);
  static QString typeIcon(StockEntryType type);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ThemeData theme_;
  const StockHistory& history_;
  const StockHistoryModel& model_;
  std::shared_ptr<const OrgDateFormatters> dates_;
  std::shared_ptr<const OrgMoneyFormatters> money_;
};

}  // namespace quellix::app
