#pragma once

#include "app/inventory/stock_form_page.h"
#include "core/screens/inventory/return_form_model.h"

class QLabel;

namespace quellix::app {

class TextBuffer;

// What the purchase return and the sales return pages share: the product with its card, the
// optional party headed by "Cash Refund", the quantity, the refund, the settlement card, the
// reference, the notes and the summary. The two pages give their own words and add their own
// parts (the batch card, the custom return cost).
class ReturnFormPage : public StockFormPage {
  Q_OBJECT

 public:
  explicit ReturnFormPage(const ScreenContext& context, QWidget* parent = nullptr);

 protected:
  // The words and colours of one kind of return.
  struct ReturnLook {
    QString helpIcon;
    QString helpText;
    Argb colour = 0;  // of the help banner's icon and the summary's border
    Argb tint = 0;    // of the help banner
    QString partyCaption;
    QString partyHint;
    QString partyIcon;
    QString refundCaption;
    QString refundHelp;
    QString referenceCaption;
    QString referenceHint;
    // The settlement card, its first choice over its second; `firstOnAccount` says which one
    // settles on the party's account.
    QString onAccountTitle;
    QString onAccountDetail;
    QString cashDetail;
    bool firstOnAccount = true;
  };

  virtual ReturnFormModel& returnForm() = 0;
  virtual ReturnLook look() const = 0;
  // Parts under the product card while a product is chosen.
  virtual QWidget* productExtras() { return nullptr; }
  // Parts between the refund and the settlement.
  virtual void addAfterRefund(QVBoxLayout* column) { (void)column; }
  // Texts of the form's own fields that the view state may have changed.
  virtual void syncOwnTexts() {}
  // A change of product, quantity or picks.
  void productChanged();

  StockFormModel& model() override { return returnForm(); }
  void buildBody(QVBoxLayout* column) override;
  void syncTexts();
  void refreshProduct();
  void refreshSummary();

 private:
  void refreshSettlement();

  TextBuffer* quantity_;
  TextBuffer* refund_;
  TextBuffer* reference_;
  TextBuffer* notes_;
  QLabel* unitSuffix_ = nullptr;
  QWidget* productHolder_ = nullptr;
  QWidget* settlementHolder_ = nullptr;
  QWidget* summaryHolder_ = nullptr;
};

}  // namespace quellix::app
