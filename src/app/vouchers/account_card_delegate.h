#pragma once

#include <QStyledItemDelegate>

#include "app/theme/theme_data.h"
#include "app/vouchers/account_card_model.h"

namespace quellix::app {

// Draws an account tile: the kind stripe and picture, the name and kind badge, the edit button
// and the available balance. The tile width follows the grid (at most 400 px, 16 px apart).
class AccountCardDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kMaxTileWidth = 400;
  static constexpr int kTileHeight = 140;
  static constexpr int kGap = 16;

  // `availableLabel` is the caption over the balance ("Available Balance").
  AccountCardDelegate(const ThemeData& theme, QString availableLabel, const AccountCardModel& model,
                      QObject* parent = nullptr);

  // The columns and tile width for a grid this wide.
  static int columnsFor(int width);
  static int tileWidthFor(int width);
  void setGridWidth(int width) { gridWidth_ = width; }
  int gridWidth() const { return gridWidth_; }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The edit button of a tile (tile coordinates).
  static QRect editButtonRect(const QSize& tile);

 private:
  ThemeData theme_;
  QString availableLabel_;
  const AccountCardModel& model_;
  int gridWidth_ = kMaxTileWidth;
};

}  // namespace quellix::app
