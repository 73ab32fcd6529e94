#pragma once

#include <string>

#include "app/inventory/stock_form_page.h"
#include "core/screens/inventory/stock_entry_form.h"

namespace quellix::app {

class TextBuffer;

// "/inventory/entry?type=…": opening stock, a quick purchase or a restock of one product.
class StockEntryScreen : public StockFormPage {
  Q_OBJECT

 public:
  StockEntryScreen(const ScreenContext& context, const std::string& type, QWidget* parent = nullptr);

  StockEntryForm& form() { return form_; }
  // Opens the date picker of the expiry (true) or the manufacturing date.
  void pickDate(bool expiry);

 protected:
  StockFormModel& model() override { return form_; }
  void buildBody(QVBoxLayout* column) override;
  QString saveLabel() const override;

 private:
  QString modeIcon() const;
  Argb modeColour() const;
  void syncTexts();
  void productChanged();
  void refreshProduct();
  void refreshUnit();
  void refreshBatch();
  void refreshSummary();

  StockEntryForm form_;
  TextBuffer* quantity_;
  TextBuffer* unitCost_;
  TextBuffer* batchNumber_;
  TextBuffer* reference_;
  TextBuffer* notes_;
  QWidget* productHolder_ = nullptr;
  QWidget* unitHolder_ = nullptr;
  QWidget* costCaptionHolder_ = nullptr;
  QWidget* batchHolder_ = nullptr;
  QWidget* summaryHolder_ = nullptr;
};

}  // namespace quellix::app
