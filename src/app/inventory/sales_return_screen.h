/*
 * Declares the sales return page, which plugs its own form and an extra cost field into the hooks
 * of ReturnFormPage.
 */
#pragma once

#include "app/inventory/stock_form_return_page.h"
#include "core/screens/inventory/sales_return_form.h"

class QCheckBox;

namespace quellix::app {

class TextBuffer;

// "/inventory/sales-return": goods a customer brings back, restocked as a new batch.
class SalesReturnScreen : public ReturnFormPage {
  Q_OBJECT

 public:
  explicit SalesReturnScreen(const ScreenContext& context, QWidget* parent = nullptr);

  SalesReturnForm& form() { return form_; }

 protected:
  ReturnFormModel& returnForm() override { return form_; }
  ReturnLook look() const override;
  void addAfterRefund(QVBoxLayout* column) override;
  void syncOwnTexts() override;
  QString saveLabel() const override;

 private:
  // Redraws the cost field from the form; needed after each change of the custom cost switch.
  void refreshReturnCost();

  SalesReturnForm form_;
  TextBuffer* returnCost_;
  // Null until addAfterRefund() builds it, and refreshReturnCost() does nothing before then.
  QWidget* costHolder_ = nullptr;
};

}  // namespace quellix::app
