#pragma once

#include <optional>

#include "app/inventory/stock_form_page.h"
#include "core/screens/inventory/stock_adjustment_form.h"

class QLabel;

namespace quellix::app {

class TextBuffer;

// "/inventory/adjustment": a product's stock raised or lowered outside trade, with a reason.
class StockAdjustmentScreen : public StockFormPage {
  Q_OBJECT

 public:
  // How long the direction cards take to change hands.
  static constexpr int kDirectionSwitchMs = 200;

  explicit StockAdjustmentScreen(const ScreenContext& context, QWidget* parent = nullptr);

  StockAdjustmentForm& form() { return form_; }
  void setDirection(bool increase);
  // Opens the batch picker over the chosen product (a decrease only).
  void pickBatches();

 protected:
  StockFormModel& model() override { return form_; }
  void buildBody(QVBoxLayout* column) override;
  QString saveLabel() const override;
  // The form is usable at once; the product list fills in when it has loaded.
  bool waitsForLists() const override { return false; }

 private:
  Argb directionColour(bool increase) const;
  QWidget* directionCard(bool increase);
  void productChanged();
  void refreshProduct();
  void refreshReasons();
  void refreshBatches();
  void refreshDate();
  void refreshSummary();

  StockAdjustmentForm form_;
  TextBuffer* quantity_;
  TextBuffer* notes_;
  QLabel* unitSuffix_ = nullptr;
  QWidget* productHolder_ = nullptr;
  QWidget* reasonHolder_ = nullptr;
  QWidget* batchHolder_ = nullptr;
  QWidget* dateHolder_ = nullptr;
  QWidget* summaryHolder_ = nullptr;
  std::optional<bool> shownIncrease_;  // the direction the cards showed when last built
};

}  // namespace quellix::app
