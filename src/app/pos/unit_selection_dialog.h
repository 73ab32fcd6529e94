/*
 * Declares a body of radio buttons that keeps track of the chosen unit, and a static open() that
 * wraps it in a dialog and reports the result through a callback.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/formatting/org_money_formatters.h"
#include "core/model/product.h"
#include "core/screens/pos/unit_choice.h"

class QRadioButton;
class QPushButton;

namespace quellix::app {

class QuellDialogOverlay;

// Asks which unit a new cart line is in. Answers the unit's name, or none when cancelled.
class UnitSelectionDialog : public QWidget {
  Q_OBJECT

 public:
  UnitSelectionDialog(const ThemeData& theme, const Product& product, double available,
                      const OrgMoneyFormatters& money, QWidget* parent = nullptr);

  // Returns at once; the answer comes later through `done`, which may be empty. Gives null when no
  // overlay could be made.
  static QuellDialogOverlay* open(QWidget* context, const ThemeData& theme, const Product& product, double available,
                                  const OrgMoneyFormatters& money,
                                  std::function<void(std::optional<std::string>)> done);

  const std::string& selectedUnit() const { return selectedUnit_; }
  const std::vector<QRadioButton*>& choiceButtons() const { return buttons_; }

 private:
  std::vector<UnitChoice> choices_;
  // One button for each entry of choices_, in the same order.
  std::vector<QRadioButton*> buttons_;
  std::string selectedUnit_;
};

}  // namespace quellix::app
