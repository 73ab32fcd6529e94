#pragma once

#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/screen_context.h"
#include "core/model/product.h"
#include "core/model/product_category.h"
#include "core/model/vendor.h"
#include "core/screens/inventory/product_form.h"
#include "core/util/subscription.h"

class QCheckBox;
class QCompleter;
class QScrollArea;
class QStackedLayout;
class QStandardItemModel;
class QStringListModel;
class QVBoxLayout;

namespace quellix::app {

class CustomTextField;
class TextBuffer;

// The add/edit product page ("/inventory/create", and "/inventory/edit" with the product).
// Its rules live in ProductForm; the page shows the fields, runs the save and closes itself
// after a save that stored everything.
class AddEditProductScreen : public QWidget {
  Q_OBJECT

 public:
  AddEditProductScreen(const ScreenContext& context, std::optional<Product> product, QWidget* parent = nullptr);
  ~AddEditProductScreen() override;

  // The save button's action.
  void save();

  const ProductForm& form() const { return form_; }
  bool isSaving() const { return saving_; }
  // The field of a form member ("name", "sku", "sellingPrice", ...), for tests.
  CustomTextField* field(const std::string& key) const;
  QWidget* openingStockCard() const { return openingCard_; }
  QCheckBox* openingStockBox() const { return openingBox_; }
  QCheckBox* perishableBox() const { return perishableBox_; }
  QWidget* saveButtonHolder() const { return saveHolder_; }
  QCompleter* nameCompleter() const { return nameCompleter_; }
  // Picks the product among the current name suggestions, as a click in the list does.
  void pickSuggestion(int row);
  void chooseSecondaryUnit(const QString& unit);
  void chooseCategory(std::optional<int64_t> categoryId);

 private:
  void buildPage();
  void fillPage(QVBoxLayout* column);
  QWidget* card(const QString& title, QWidget* body, const QIcon& icon = {});
  CustomTextField* addField(const std::string& key, const QString& label, const QString& hint,
                            std::string ProductForm::*member, bool required = false, const QString& prefix = {});
  QWidget* unitMenu(const std::string& key, bool secondary);
  QWidget* row(QWidget* left, QWidget* right);
  void showOrganization();
  void rebuildCategory();
  void redrawSaveButton();
  void refreshNameSuggestions(const QString& typed);
  void refreshVendors();
  void refreshErrors();
  void setFieldText(const std::string& key, const std::string& text);
  void syncFieldsFromForm();

  ScreenContext context_;
  ProductForm form_;
  ProductFormErrors errors_;
  bool saving_ = false;
  bool built_ = false;
  std::map<std::string, CustomTextField*> fields_;
  std::vector<ProductCategory> categories_;
  std::vector<Product> suggestions_;
  std::vector<std::string> unitChoices_;
  QStackedLayout* stack_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* loading_ = nullptr;
  QWidget* categoryHolder_ = nullptr;
  QWidget* expiryHolder_ = nullptr;
  QWidget* openingCard_ = nullptr;
  QWidget* openingFields_ = nullptr;
  QCheckBox* openingBox_ = nullptr;
  QCheckBox* perishableBox_ = nullptr;
  QWidget* saveHolder_ = nullptr;
  QCompleter* nameCompleter_ = nullptr;
  QStandardItemModel* nameModel_ = nullptr;
  QStringListModel* vendorModel_ = nullptr;
  std::vector<QStringListModel*> unitModels_;
  Subscription organization_;
  Subscription vendors_;
  Subscription categoryWatch_;
  std::string watchedOrgId_;
};

}  // namespace quellix::app
