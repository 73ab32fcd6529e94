#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/formatting/org_date_formatters.h"
#include "core/model/tracking_order.h"
#include "core/screens/orders/tracking_order_card_text.h"

namespace quellix::app {

// The orders of one tab with the text each card shows.
class TrackingOrderCardModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;
  void setOrders(std::vector<TrackingOrder> orders, const OrgDateFormatters& dates);
  const TrackingOrder& order(int row) const { return orders_.at(static_cast<size_t>(row)); }
  const TrackingOrderCardText& card(int row) const { return cards_.at(static_cast<size_t>(row)); }
  // The row showing the order with this id; -1 when it is no longer shown.
  int rowOf(int64_t orderId) const;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<TrackingOrder> orders_;
  std::vector<TrackingOrderCardText> cards_;
};

// Paints one order as a card (`TrackingOrderCard`): the party and date, the status chip and the
// actions button, up to three item lines, the count of the others, and the note in its box.
class TrackingOrderCardDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum class Part { none, status, actions };

  TrackingOrderCardDelegate(const ThemeData& theme, QListView* view);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Which tappable part of the card drawn in `rowRect` lies under `point`.
  Part partAt(const QRect& rowRect, const TrackingOrderCardText& card, const QPoint& point) const;
  QRect partRect(const QRect& rowRect, const TrackingOrderCardText& card, Part part) const;

 private:
  struct Geometry;
  Geometry layout(const QRect& rowRect, const TrackingOrderCardText& card) const;
  QColor toneColour(TrackingStatusTone tone) const;

  ThemeData theme_;
  QListView* view_;
};

// The lazily drawn list of cards; a tap on a card's status chip or actions button is reported
// with the order it belongs to.
class TrackingOrderCardListView : public QListView {
  Q_OBJECT

 public:
  using OnPart = std::function<void(const TrackingOrder& order, TrackingOrderCardDelegate::Part part)>;

  TrackingOrderCardListView(const ThemeData& theme, OnPart onPart, QWidget* parent = nullptr);
  TrackingOrderCardModel* cardModel() const { return model_; }
  TrackingOrderCardDelegate* cardDelegate() const { return delegate_; }
  // Where a row's status chip and actions button are, in viewport coordinates (for tests and taps).
  QPoint centreOf(int row, TrackingOrderCardDelegate::Part part) const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  TrackingOrderCardModel* model_;
  TrackingOrderCardDelegate* delegate_;
  OnPart onPart_;
};

}  // namespace quellix::app
