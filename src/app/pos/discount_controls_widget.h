#pragma once

#include <QWidget>

#include "app/theme/theme_data.h"

class QLabel;
class QLineEdit;

namespace quellix {
class AppLocalizations;
class CartNotifier;
}  // namespace quellix

namespace quellix::app {

// The cart's discount amount. Writes through the cart on every edit; follows the cart's value
// without overwriting what the cashier is typing.
class DiscountControlsWidget : public QWidget {
  Q_OBJECT

 public:
  DiscountControlsWidget(const ThemeData& theme, const AppLocalizations& l10n, CartNotifier& cart,
                         QWidget* parent = nullptr);

  // The cart pane's values after each cart change.
  void update(double subtotal, double discount, bool hasItems, const QString& currencySymbol);

  QLineEdit* field() const { return field_; }
  QLabel* message() const { return message_; }

 private:
  void edited(const QString& text);

  const AppLocalizations& l10n_;
  CartNotifier& cart_;
  QLineEdit* field_;
  QLabel* prefix_;
  QLabel* message_;
  double subtotal_ = 0;
  double discount_ = 0;
  QString symbol_;
};

}  // namespace quellix::app
