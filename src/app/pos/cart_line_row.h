#pragma once

#include <QFrame>
#include <functional>

#include "app/theme/theme_data.h"
#include "core/formatting/money_format.h"
#include "core/inventory/cart/cart_item.h"

class QLabel;
class QToolButton;

namespace quellix::app {

class ElidingLabel;

// One line of the cart: name, SKU, unit price, the quantity stepper, the line total and, for a
// line with picked batches, the picks.
class CartLineRow : public QFrame {
  Q_OBJECT

 public:
  // `manualText` is the badge of a line whose batches were picked by hand, in the window's language.
  CartLineRow(const ThemeData& theme, const CartItem& item, const MoneyFormat& money, const QString& manualText,
              QWidget* parent = nullptr);

  QToolButton* minusButton() const { return minus_; }
  QToolButton* plusButton() const { return plus_; }
  QLabel* quantityLabel() const { return quantity_; }

 signals:
  void quantityRequested(double quantity);
  void quantityDialogRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ElidingLabel* name_ = nullptr;
  QLabel* chip_ = nullptr;  // manual lines only
  QString chipWord_;
  int chipWordWidth_ = 0;
  QToolButton* minus_;
  QToolButton* plus_;
  QLabel* quantity_;
};

}  // namespace quellix::app
