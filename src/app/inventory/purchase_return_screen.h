#pragma once

#include "app/inventory/stock_form_return_page.h"
#include "core/screens/inventory/purchase_return_form.h"

namespace quellix::app {

// "/inventory/purchase-return": goods sent back to a vendor, optionally from chosen batches.
class PurchaseReturnScreen : public ReturnFormPage {
  Q_OBJECT

 public:
  explicit PurchaseReturnScreen(const ScreenContext& context, QWidget* parent = nullptr);

  PurchaseReturnForm& form() { return form_; }
  // Opens the batch picker over the chosen product.
  void pickBatches();

 protected:
  ReturnFormModel& returnForm() override { return form_; }
  ReturnLook look() const override;
  QWidget* productExtras() override;
  QString saveLabel() const override;

 private:
  PurchaseReturnForm form_;
};

}  // namespace quellix::app
